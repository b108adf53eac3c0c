#pragma once
// The whole settings interface of the still-pictures source. Its first three methods are those
// the graph engine's slide-show wrapper calls (IStillPicturesSettings, answered for
// kIidStillPicturesSettings); the rest follow them in the same interface. Setters answer S_OK;
// getters E_POINTER for a null pointer. Called on the graph's thread before the graph runs.
#include "frames/EColorFormat.h"
#include "graph/wrappers/EngineFilterInterfaces.h"

struct IStillPicturesSettingsEx : IStillPicturesSettings {
    // Empties the slide list.
    virtual HRESULT Reset() = 0;
    // Colour of the output picture (the connection's type sets it too).
    virtual HRESULT SetColor(EColorFormat color) = 0;
    // Display aspect ratio of the output picture.
    virtual HRESULT SetAspectRatio(double ratio) = 0;
    virtual HRESULT GetFileCount(int* count) = 0;
    // The slide's path (whole, with its terminator) into path of capacity bytes, its duration
    // and aspect ratio; *needed receives the bytes the path takes. E_FAIL for no slide at the
    // index; E_INVALIDARG, with nothing copied, when the path does not fit.
    virtual HRESULT GetFile(int index, char* path, ULONG capacity, ULONG* needed, double* duration,
                            double* aspectRatio) = 0;
    virtual HRESULT GetColor(EColorFormat* color) = 0;
    virtual HRESULT GetWidth(unsigned short* width) = 0;
    virtual HRESULT GetHeight(unsigned short* height) = 0;
    virtual HRESULT GetAspectRatio(double* ratio) = 0;
    // The picture that could not be loaded and ended the last run with an error (whole path,
    // as GetFile gives it); an empty text when none failed.
    virtual HRESULT GetFailedFile(char* path, ULONG capacity, ULONG* needed) = 0;
};
