#pragma once
// Resource identifiers of the graph library: the playback panel's template, its controls and
// the transport icons.
#define IDI_GRAPH_PLAY 1001
#define IDI_GRAPH_PAUSE 1002
#define IDI_GRAPH_STOP 1003
#define IDC_PLAYBACK_STOP 1014
#define IDC_PLAYBACK_PAUSE 1015
#define IDC_PLAYBACK_PLAY 1016
#define IDC_PLAYBACK_SLIDER 1017
#define IDD_PLAYBACK_PANEL 1018
