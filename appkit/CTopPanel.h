#pragma once
// CTopPanel: a document-like panel over one persistent object, serving New, Open, Save and
// Save As with one file filter; the file is the object's whole-file byte stream. It broadcasts
// msgTopPanelDataChanged when it has new data or a new path. User-interface thread.
#include "appkit/CPanel.h"
#include "core/CPersistObject.h"

constexpr LONG msgTopPanelDataChanged = 1222321;

class CTopPanel : public CPanel {
public:
    CTopPanel(UINT templateId, CWnd* parent);
    ~CTopPanel() override = default;

    // The object the panel edits (borrowed); the base has none. (GetObject reads as GetObjectA
    // through the platform's ANSI name mapping.)
    virtual CPersistObject* GetObject() { return nullptr; }
    virtual void SaveData();
    virtual void LoadData();
    virtual void LoadData(const char* path);
    CString& GetFilePath() { return mFilePath; }
    void SetFilter(const char* pattern, const char* description);

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnUpdateFileCommand(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    CString mFilePath;
    CString mFilterDescription = "Test (*.tst)";
    CString mFilterPattern = "*.tst";
};
