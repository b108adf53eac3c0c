#pragma once
// UDirectShowInterface: the start-up check that the machine's media runtimes are recent enough
// (DirectShow of DirectX 8.0 on, and on request Windows Media Format 9 on); when not, the user
// is told, the download page opened and false answered. User-interface thread, at start-up.
class UDirectShowInterface {
public:
    virtual ~UDirectShowInterface() = default;
    static bool CheckValidVersion(bool checkWmf);
};
