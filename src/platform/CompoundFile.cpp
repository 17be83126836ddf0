/*
 * Reads OLE2 structured storage files through libgsf. Open builds a handle holding the input, the
 * root and the file size, then sorts the root's children once into storage and stream names.
 * ReadStream looks a name up again under that same root and copies the bytes out, with the size
 * kept by Open as its upper bound. Both tell a storage from a stream by the same test, so a listed
 * stream name is one ReadStream accepts.
 */
#include "platform/CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <cstring>
#include <fstream>

namespace {

// One reference of a glib object, given back when it goes.
template <class T>
struct GObjectRef {
    T* object = nullptr;
    GObjectRef() = default;
    explicit GObjectRef(T* o) : object(o) {}
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef() {
        if (object != nullptr) g_object_unref(object);
    }
};

// Takes ownership of `error`: the text is copied before the error is freed, so the caller must not
// use the pointer afterwards.
std::string TakeMessage(GError* error, const char* fallback) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : fallback;
    if (error != nullptr) g_error_free(error);
    return text;
}

}  // namespace

struct CompoundFile::Handle {
    GsfInput* source = nullptr;
    GsfInfile* root = nullptr;
    gsf_off_t fileSize = 0;
    // Either pointer may still be null here, as Open drops a half-built handle when one of its
    // steps fails.
    ~Handle() {
        if (root != nullptr) g_object_unref(root);
        if (source != nullptr) g_object_unref(source);
    }
};

CompoundFile::CompoundFile(std::unique_ptr<Handle> handle) : m_handle(std::move(handle)) {}

CompoundFile::~CompoundFile() = default;

bool CompoundFile::HasSignature(const std::string& path) {
    static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kSignature] = {};
    // A missing file and one shorter than eight bytes both fail this read, so they count as having
    // no signature.
    if (!in.read(head, sizeof head)) return false;
    return std::memcmp(head, kSignature, sizeof head) == 0;
}

std::unique_ptr<CompoundFile> CompoundFile::Open(const std::string& path, std::string& error) {
    auto handle = std::make_unique<Handle>();
    GError* failure = nullptr;
    handle->source = gsf_input_stdio_new(path.c_str(), &failure);
    if (handle->source == nullptr) {
        error = TakeMessage(failure, "the file cannot be read");
        return nullptr;
    }
    handle->fileSize = gsf_input_size(handle->source);
    handle->root = gsf_infile_msole_new(handle->source, &failure);
    if (handle->root == nullptr) {
        error = TakeMessage(failure, "no compound file");
        return nullptr;
    }
    std::unique_ptr<CompoundFile> file(new CompoundFile(std::move(handle)));
    GsfInfile* root = file->m_handle->root;
    const int count = gsf_infile_num_children(root);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(root, i);
        if (name == nullptr) continue;
        GObjectRef<GsfInput> child(gsf_infile_child_by_index(root, i));
        if (child.object == nullptr) continue;
        // The type test alone is not enough, since libgsf can present a plain stream as an infile
        // too. It then reports -1 children, while an empty storage reports 0, hence the comparison
        // with >= 0.
        const bool storage =
            GSF_IS_INFILE(child.object) && gsf_infile_num_children(GSF_INFILE(child.object)) >= 0;
        (storage ? file->m_storages : file->m_streams).emplace_back(name);
    }
    return file;
}

bool CompoundFile::ReadStream(const std::string& name, std::vector<uint8_t>& bytes,
                              std::string& error) const {
    bytes.clear();
    GObjectRef<GsfInput> stream(gsf_infile_child_by_name(m_handle->root, name.c_str()));
    if (stream.object == nullptr ||
        (GSF_IS_INFILE(stream.object) && gsf_infile_num_children(GSF_INFILE(stream.object)) >= 0)) {
        error = "no stream " + name;
        return false;
    }
    const gsf_off_t size = gsf_input_size(stream.object);
    // A stream cannot hold more than the file around it: a larger size is
    // a damaged directory, not a reason to allocate it.
    if (size < 0 || size > m_handle->fileSize) {
        error = "stream " + name + " is larger than its file";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    constexpr gsf_off_t kChunk = 1 << 16;
    gsf_off_t done = 0;
    while (done < size) {
        // Reads at most 65,536 bytes a time: a stream of 150,000 takes steps of 65,536, 65,536 and
        // 18,928. An empty stream skips the loop and succeeds with no bytes.
        const gsf_off_t step = std::min(kChunk, size - done);
        // libgsf returns null when it cannot deliver the full step, so a short read never passes
        // as data; what was read before is dropped.
        if (gsf_input_read(stream.object, static_cast<size_t>(step), bytes.data() + done) == nullptr) {
            bytes.clear();
            error = "stream " + name + " ends before its size";
            return false;
        }
        done += step;
    }
    return true;
}
