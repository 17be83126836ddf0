// The circuit file's digital records: the whole pure-digital results
// document of older files, the settings copy of later ones with its
// traces' source names, and the part traces a read circuit gets.
#include "digital/DigitalSimResDoc.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "platform/Archive.h"

namespace {

class DigitalTraceFile : public DigitalTraceRecords {
public:
    void WriteResultsDocument(Archive& ar, CCktDoc& doc) override {
        ar.WriteObject(doc.GetDigitalResults());
    }
    void ReadResultsDocument(Archive& ar, CCktDoc& doc) override {
        // The reader owns the document it reads; one it met before has an
        // owner already.
        if (NextObjectIsBackReference(ar)) ar.Fail("a results document met twice");
        auto* results = ar.ReadObjectAs<CDigitalSimResDoc>();
        if (results == nullptr) return;
        results->levelLetters = doc.useHL;
        for (int i = 0; i < results->GetTraceCount(); ++i)
            if (TDigitalSignal* t = results->TraceAt(i)) t->SetDocument(&doc);
        doc.SetDigitalResults(results);
    }
    void WriteTemplate(Archive& ar, CCktDoc& doc) override {
        doc.SaveDigitalTraceSettings();
        if (CDigSimResTemplate* settings = doc.GetTraceTemplate()) settings->SetTraceDocument(&doc);
        ar.WriteObject(doc.GetTraceTemplate());
    }
    void ReadTemplate(Archive& ar, CCktDoc& doc) override {
        if (NextObjectIsBackReference(ar)) ar.Fail("trace settings met twice");
        auto* settings = ar.ReadObjectAs<CDigSimResTemplate>();
        if (settings == nullptr) return;
        doc.SetTraceTemplate(settings);
    }
    void WriteTemplateExtra(Archive& ar, CCktDoc& doc) override {
        if (CDigSimResTemplate* settings = doc.GetTraceTemplate()) settings->WriteSourceNames(ar);
    }
    void ReadTemplateExtra(Archive& ar, CCktDoc& doc) override {
        if (CDigSimResTemplate* settings = doc.GetTraceTemplate()) settings->ReadSourceNames(ar);
    }
    void AfterRead(CCktDoc& doc) override { doc.LinkPartTraces(); }
};

// Installed once the program's records are first asked for.
const bool g_installed = [] {
    CircuitFileRecords::Get().digitalTraces = std::make_unique<DigitalTraceFile>();
    return true;
}();

}  // namespace
