#pragma once
// The slide-show administrators: a graph whose source is a list of still pictures with an
// optional background audio file. CSlideShowPlaybackAdministrator shows it in the video window
// and plays its sound; CSlideShowVideoWriterAdministrator writes it into an AVI or Windows Media
// file, unpaced, and is the progress action the progress dialog polls ("Writing Slides...", the
// sink's position over the show's length).
// The slides are handed to the input chain at each Create and leave the administrator's list
// then: a later Create has no slides unless they are added again. The slide size and the audio
// file stay. A slide whose picture is no readable file fails the chain before anything is built,
// the slides kept, and GetFailureText names the picture. User-interface thread only.
#include <string>

#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/admin/CWriterAdministrators.h"
#include "graph/input/CAudioFileHandler.h"
#include "graph/wrappers/CSlideShowHandler.h"
#include "sysutil/CWindowsProgressAction.h"

class CSlideShowPlaybackAdministrator : public CDirectShowAdministrator,
                                        public CSlideShowHandler,
                                        public CAudioFileHandler {
public:
    CSlideShowPlaybackAdministrator();
    virtual ~CSlideShowPlaybackAdministrator();

    // The slide-show chain with this size, these slides and this audio file; false (the chain
    // dropped) when it cannot be created.
    bool CreateInputFilters() override;
    // The renderer chain.
    bool CreateOutputFilters() override;

    // Why the last input chain was refused ("The picture /p/a.png cannot be read."); empty
    // when it was not.
    const std::string& GetFailureText() const { return mFailureText; }

protected:
    std::string mFailureText;
};

class CSlideShowVideoWriterAdministrator : public CVideoWriterAdministrator,
                                           public CSlideShowHandler,
                                           public CAudioFileHandler,
                                           public CWindowsProgressAction {
public:
    CSlideShowVideoWriterAdministrator();
    virtual ~CSlideShowVideoWriterAdministrator();

    bool CreateInputFilters() override;
    // The writer's settings; video always, audio only with an audio file.
    void ConfigOutputFilters() override;
    // The reference clock goes off, progress starts, the graph runs.
    bool Play() override;

    char* GetText() override;
    // The sink's position over the input duration; 0 without a duration, a chain or a position.
    double GetProgress() override;

    // The whole show's length in seconds.
    void SetInputDuration(double seconds) { mInputDuration = seconds; }
    const std::string& GetFailureText() const { return mFailureText; }

protected:
    double mInputDuration = 0;
    std::string mFailureText;
};
