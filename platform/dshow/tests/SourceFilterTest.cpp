// The graph's AddSourceFilter with a file source of the test's own: the whole path reaches it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/ComRuntime.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// A file source of the test's own under the class AddSourceFilter makes: keeps the path it is
// given.
class RecordingFileSource : public CSource, public IFileSourceFilter {
public:
    RecordingFileSource() : CSource("Recording file source", nullptr, CLSID_AsyncReader) {}
    virtual ~RecordingFileSource() = default;
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IFileSourceFilter)
            return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
        return CSource::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT Load(LPCOLESTR file, const AM_MEDIA_TYPE*) override
    {
        if (!file)
            return E_POINTER;
        mPath = file;
        return S_OK;
    }
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override
    {
        if (type)
            std::memset(type, 0, sizeof *type);
        return AMGetWideString(mPath.c_str(), file);
    }
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv)
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* source = new RecordingFileSource;
        source->NonDelegatingAddRef();
        HRESULT hr = source->NonDelegatingQueryInterface(riid, ppv);
        source->NonDelegatingRelease();
        return hr;
    }

private:
    std::u16string mPath;
};

TEST(SourceFilterTest, AddSourceFilterHandsTheSourceTheWholePath)
{
    ComRevokeClass(CLSID_AsyncReader); // the stand-in takes the built-in file source's place
    ASSERT_TRUE(ComRegisterClass(CLSID_AsyncReader, RecordingFileSource::Create));
    Ref<IGraphBuilder> graph;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IGraphBuilder, graph.outVoid()));
    // Longer than any fixed path buffer, with text beyond ASCII.
    std::u16string path = u"/tmp";
    while (path.size() < 1500)
        path += u"/d\u00e9j\u00e0 vu";
    path += u"/clip.avi";
    std::u16string caller = path; // the caller's buffer, reused as soon as the call returns
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph->AddSourceFilter(caller.c_str(), nullptr, source.out()));
    std::fill(caller.begin(), caller.end(), u'x');

    Ref<IFileSourceFilter> file;
    ASSERT_EQ(S_OK, source->QueryInterface(IID_IFileSourceFilter, file.outVoid()));
    LPOLESTR loaded = nullptr;
    ASSERT_EQ(S_OK, file->GetCurFile(&loaded, nullptr));
    EXPECT_EQ(path, std::u16string(loaded));
    CoTaskMemFree(loaded);
    FILTER_INFO info{};
    ASSERT_EQ(S_OK, source->QueryFilterInfo(&info));
    EXPECT_EQ(path.substr(0, MAX_FILTER_NAME - 1), std::u16string(info.achName))
        << "the name is the path, cut to fit";
    info.pGraph->Release();
    ComRevokeClass(CLSID_AsyncReader);

    Ref<IBaseFilter> none;
    EXPECT_EQ(VFW_E_CANNOT_LOAD_SOURCE_FILTER,
              graph->AddSourceFilter(path.c_str(), u"File", none.out()));
}

} // namespace
