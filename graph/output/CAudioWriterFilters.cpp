/*
 * Fills the compressor, multiplexer and writer slots for each audio container and leaves the
 * creating and most of the wiring to the base classes. Each AllocateFilters runs its base version
 * first and then adds its own sink, filling only empty slots so that a repeated call keeps
 * existing wrappers. The Windows Media chain differs: it has a single writer, no compressor or
 * multiplexer, and its own Connect.
 */
#include "graph/output/CAudioWriterFilters.h"

#include "graph/base/CFilterPin.h"
#include "graph/wrappers/UFilterUtils.h"

namespace {

// The multiplexer and writer of one container chain, made once.
template <typename Multiplexer, typename Writer>
void AllocateSink(CDirectShowGraph* graph, const char* muxName, CMultiplexerFilter*& multiplexer,
                  CFileSinkFilter*& writer)
{
    // The slots are passed by reference, so the chain's own members are filled; each is tested
    // separately.
    if (multiplexer == nullptr)
        multiplexer = new Multiplexer(graph, muxName);
    if (writer == nullptr)
        writer = new Writer(graph, "File Writer");
}

} // namespace

bool CAudioWriterFilters::AllocateFilters()
{
    if (!CAudioOutputFilters::AllocateFilters())
        return false;
    // The codec name is read here once, so it must be set before Create; a later change has no
    // effect while the slot is filled.
    if (mAudioEncoder == nullptr)
        mAudioEncoder = UFilterUtils::CreateAudioEncoder(mGraph, mAudioCodec.c_str(), 0);
    return true;
}

bool CAviAudioWriterFilters::AllocateFilters()
{
    if (!CAudioWriterFilters::AllocateFilters())
        return false;
    AllocateSink<CAviMultiplexer, CFileWriterFilter>(mGraph, "Avi Mux", mMultiplexer, mWriter);
    return true;
}

bool CAviAudioWriterFilters::GetPosition(double& seconds)
{
    // Before allocation this returns false and leaves seconds untouched, as do the other
    // GetPosition methods here.
    return mMultiplexer != nullptr && mMultiplexer->GetPosition(seconds);
}

bool CMp3WriterFilters::AllocateFilters()
{
    if (!CAudioWriterFilters::AllocateFilters())
        return false;
    AllocateSink<CMp3Multiplexer, CFileSinkFilter>(mGraph, "Mp3 Mux", mMultiplexer, mWriter);
    return true;
}

bool CMp3WriterFilters::GetPosition(double& seconds)
{
    return mWriter != nullptr && mWriter->GetPassTime(seconds);
}

bool COggWriterFilters::AllocateFilters()
{
    if (!CAudioWriterFilters::AllocateFilters())
        return false;
    AllocateSink<COggVorbisMultiplexer, CFileSinkFilter>(mGraph, "Ogg Mux", mMultiplexer, mWriter);
    return true;
}

bool COggWriterFilters::GetPosition(double& seconds)
{
    return mWriter != nullptr && mWriter->GetPosition(seconds);
}

bool CWavWriterFilters::AllocateFilters()
{
    if (!CAudioWriterFilters::AllocateFilters())
        return false;
    AllocateSink<CWavMultiplexer, CFileWriterFilter>(mGraph, "Wav Mux", mMultiplexer, mWriter);
    return true;
}

bool CWavWriterFilters::GetPosition(double& seconds)
{
    return mMultiplexer != nullptr && mMultiplexer->GetPassTime(seconds);
}

// ---- Windows Media audio

CAsfWriterFilter* CWmaWriterFilters::GetAsfWriter() const
{
    // The cast holds because AllocateFilters puts a CAsfWriterFilter in this slot; a derived class
    // must not store another kind of writer there. A null slot stays null.
    return static_cast<CAsfWriterFilter*>(mWriter);
}

bool CWmaWriterFilters::AllocateFilters()
{
    if (!CAudioOutputFilters::AllocateFilters())
        return false;
    if (mWriter == nullptr) {
        auto* writer = new CAsfWriterFilter(mGraph, "WMV Writer");
        // Stream flags and profile are set before CreateFilters creates the writer, so SetProfile
        // must be called before Create.
        writer->SetHasVideo(false);
        writer->SetHasAudio(true);
        writer->SetProfileName(mProfile.c_str());
        mWriter = writer;
    }
    return true;
}

bool CWmaWriterFilters::Connect(CFilterPin* videoPin, CFilterPin* audioPin)
{
    bool connected = false;
    if (audioPin != nullptr && mWriter != nullptr) {
        CFilterPin* input = mWriter->GetInputPin();
        // The converter is inserted only if the writer refuses the source pin itself.
        // InsertAudioConverter may hand back the same pin, in which case the direct connection is
        // simply tried again.
        connected = input->Connect(audioPin, nullptr) ||
                    input->Connect(InsertAudioConverter(audioPin), nullptr);
        if (!connected)
            DropAudio();
    }
    ConnectVideoView(videoPin);
    return connected;
}

void CWmaWriterFilters::Disconnect()
{
    // The base disconnects only the pin that GetInputPin returns, so the audio input is
    // disconnected here explicitly.
    if (CAsfWriterFilter* writer = GetAsfWriter())
        writer->GetAudioInPin()->Disconnect();
    CAudioOutputFilters::Disconnect();
}

bool CWmaWriterFilters::GetPosition(double& seconds)
{
    return mWriter != nullptr && mWriter->GetPosition(seconds);
}
