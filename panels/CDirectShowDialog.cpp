/*
 * Passes template and parent to CDialog and skips its data exchange.
 */
#include "panels/CDirectShowDialog.h"

CDirectShowDialog::CDirectShowDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CDirectShowDialog::~CDirectShowDialog() = default;

void CDirectShowDialog::DoDataExchange(CDataExchange*) {}
