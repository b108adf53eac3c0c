#pragma once
// The codec probes: at start-up the system object asks them which installed compressors are
// usable and what each can do. The video probe finds, for each video compressor, whether it takes
// a test picture, whether the AVI multiplexer takes its output, whether it makes DV and the
// frame-size block it needs; the audio probe finds every output format of each audio compressor
// and which of the AVI, WAV, MP3 and Ogg multiplexers take its output. A probe builds test graphs
// from the "Video Test" / "Audio Test" source and never runs them. Results are cached in
// "codecs.ini" (StCodecGuard.h); a cached compressor costs a few INI reads. Each uncached
// compressor is tested on a thread of its own, in a graph of its own, for at most
// sProbeTimeLimitMs: one that does not finish in time keeps its "Blocked" mark, yields nothing
// and is skipped from then on; its thread is left to finish (or hang) by itself and frees what it
// made. The found compressors stay in the probe's list, owned, until the system takes them.
// Created, run and destroyed on the user-interface thread.
#include <string>

#include "core/CPointerList.h"
#include "platform/win32/Guid.h"

class CAudioCompressor;
class CVideoCompressor;

class CCompressorProbe {
public:
    CCompressorProbe() = default;
    CCompressorProbe(const CCompressorProbe&) = delete;
    CCompressorProbe& operator=(const CCompressorProbe&) = delete;
    virtual ~CCompressorProbe() = default;

    // Empties the list, then walks the compressor category: a cached result is used, a blocked
    // compressor skipped, any other one tested (under a guard) and a found one cached.
    void ProbeCompressors();
    // The found compressors (owned by the probe until taken out).
    CPointerList& GetCompressors() { return mCompressors; }

    // How long one compressor's test may take, in milliseconds.
    static unsigned sProbeTimeLimitMs;
    // Waits until every test thread left behind has ended, at most timeoutMs; whether none is
    // left. For orderly shutdown and tests.
    static bool WaitForAbandonedTests(unsigned timeoutMs);

protected:
    // The compressor category walked.
    virtual const GUID& GetCategory() const = 0;
    // The cached result for that friendly name, added to the list; false when nothing is cached.
    virtual bool ReadCache(const std::string& friendlyName) = 0;
    // Tests one compressor within the time limit and, when one was found, caches it and adds it;
    // false when the test did not finish in time.
    virtual bool TestCompressor(const std::string& friendlyName,
                                const std::string& displayName) = 0;
    virtual void DeleteCompressors() = 0;

    CPointerList mCompressors; // owned by the subclass's type
};

class CVideoCompressorProbe : public CCompressorProbe {
public:
    CVideoCompressorProbe() = default;
    // Deletes every compressor still in the list.
    virtual ~CVideoCompressorProbe();

    // The whole test of one compressor in a graph of its own (any thread; the caller owns the
    // result): null when it takes no test picture or its output does not reach the multiplexer.
    static CVideoCompressor* Test(const std::string& friendlyName, const std::string& displayName);
    // The result cached for that friendly name; null when none. The caller owns it.
    static CVideoCompressor* ReadCached(const char* friendlyName);
    static void WriteCache(const CVideoCompressor& compressor);

protected:
    const GUID& GetCategory() const override;
    bool ReadCache(const std::string& friendlyName) override;
    bool TestCompressor(const std::string& friendlyName, const std::string& displayName) override;
    void DeleteCompressors() override;
};

class CAudioCompressorProbe : public CCompressorProbe {
public:
    CAudioCompressorProbe() = default;
    virtual ~CAudioCompressorProbe();

    // Null when no test format connects or the compressor offers no output format.
    static CAudioCompressor* Test(const std::string& friendlyName, const std::string& displayName);
    static CAudioCompressor* ReadCached(const char* friendlyName);
    static void WriteCache(const CAudioCompressor& compressor);

protected:
    const GUID& GetCategory() const override;
    bool ReadCache(const std::string& friendlyName) override;
    bool TestCompressor(const std::string& friendlyName, const std::string& displayName) override;
    void DeleteCompressors() override;
};
