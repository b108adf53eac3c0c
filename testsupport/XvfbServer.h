#pragma once
// An X11 screen of the test's own for the features that need one (screen capture, hot keys,
// desktop picking): StXvfb starts Xvfb on a display number of its own and points DISPLAY at it
// while it lives; StNoDisplay takes DISPLAY away. CXClient is a plain X11 client on that display:
// it makes top-level windows, presses keys through the XTest extension, holds key grabs and reads
// back the frameless windows that are mapped. X11's headers stay in XvfbServer.cpp (their macros
// clash with GoogleTest's). The test's thread only.
#include <sys/types.h>

#include <memory>
#include <string>

namespace kttest {

// True when an Xvfb program is on the path.
bool HaveXvfb();

class StXvfb {
public:
    StXvfb(int width, int height);
    ~StXvfb();
    StXvfb(const StXvfb&) = delete;
    StXvfb& operator=(const StXvfb&) = delete;
    bool Running() const { return mRunning; }
    const std::string& Display() const { return mDisplay; }

private:
    static int NextDisplayNumber();
    bool Start(int width, int height, int number);
    void Stop();

    pid_t mPid = -1;
    bool mRunning = false;
    bool mHadDisplay = false;
    std::string mPreviousDisplay;
    std::string mDisplay;
};

class StNoDisplay {
public:
    StNoDisplay();
    ~StNoDisplay();
    StNoDisplay(const StNoDisplay&) = delete;
    StNoDisplay& operator=(const StNoDisplay&) = delete;

private:
    bool mHad;
    std::string mPrevious;
};

// Moves the pointer of the display's screen to (x, y); false when the display cannot be opened.
bool WarpXPointer(const std::string& displayName, int x, int y);

struct SXRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CXClient {
public:
    // Connects to $DISPLAY; Connected says whether that worked.
    CXClient();
    ~CXClient();
    CXClient(const CXClient&) = delete;
    CXClient& operator=(const CXClient&) = delete;
    bool Connected() const;

    // A mapped top-level window with that title; its X11 id, 0 on failure.
    unsigned long MakeWindow(int x, int y, int width, int height, const std::string& title);
    // Marks the window maximised (vertically and horizontally) as a window manager would.
    void SetMaximised(unsigned long window);
    void DestroyWindow(unsigned long window);
    // True when the server offers XTest.
    bool CanPressKeys();
    // Presses and releases the key named by its X11 key-symbol name ("F9", "a") with the
    // modifiers held.
    void PressKey(const std::string& key, bool control, bool alt, bool shift);
    // Takes the key for this client alone; other clients' grabs of it then fail.
    void GrabKey(const std::string& key, bool control, bool alt, bool shift);
    // The bounding rectangle of the mapped frameless (override-redirect) top-level windows;
    // false when none is mapped.
    bool FramelessBounds(SXRect* bounds);

private:
    struct Connection;
    std::unique_ptr<Connection> mConnection;
};

} // namespace kttest
