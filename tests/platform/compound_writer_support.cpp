/*
 * Builds a structured storage file on disk through libgsf: a plain file output at the bottom, the
 * compound root on top of it, and children that are opened, written and closed one after another
 * under that root. The first failure turns the result false and keeps later stream bytes from
 * being written.
 */
#include "compound_writer_support.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

namespace {

bool WriteChild(GsfOutfile* parent, const std::string& name, const std::vector<uint8_t>& bytes) {
    GsfOutput* child = gsf_outfile_new_child(parent, name.c_str(), FALSE);
    if (child == nullptr) return false;
    // An empty stream skips the write, as data() of an empty vector may be null, and counts as a
    // success.
    const bool ok = bytes.empty() || gsf_output_write(child, bytes.size(), bytes.data());
    gsf_output_close(child);
    g_object_unref(child);
    return ok;
}

}  // namespace

bool WriteCompoundFile(const std::string& path, const std::vector<CompoundStream>& streams,
                       const std::vector<std::string>& storages) {
    GError* error = nullptr;
    GsfOutput* file = gsf_output_stdio_new(path.c_str(), &error);
    if (file == nullptr) {
        if (error != nullptr) g_error_free(error);
        return false;
    }
    GsfOutfile* root = gsf_outfile_msole_new(file);
    bool ok = root != nullptr;
    for (const CompoundStream& stream : streams)
        ok = ok && WriteChild(root, stream.name, stream.bytes);
    for (const std::string& name : storages) {
        GsfOutput* storage = gsf_outfile_new_child(root, name.c_str(), TRUE);
        // The hex escape ends at the O, which is no hex digit, so the stream's name starts with
        // the byte 1.
        ok = ok && storage != nullptr &&
             WriteChild(GSF_OUTFILE(storage), "\x01Ole10Native", {1, 2, 3, 4});
        if (storage != nullptr) {
            gsf_output_close(storage);
            g_object_unref(storage);
        }
    }
    if (root != nullptr) {
        gsf_output_close(GSF_OUTPUT(root));
        g_object_unref(root);
    }
    // Closing the storage closed the file under it.
    g_object_unref(file);
    return ok;
}
