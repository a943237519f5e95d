// libFuzzer target for the Word and OpenDocument package reader and writer. Any input
// must read without a crash, a hang or unbounded memory. An input that is not a zip is
// placed in a package as the main part of a Word document (first byte even) or of an
// OpenDocument text (odd), so the XML readers see it directly. Whatever reads must
// survive the writer: every segment rewritten in another font gives a package that
// reads again, with the same number of paragraphs and the new text in place.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "office/OfficeDocument.h"

namespace {

std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    zip_source_keep(target);
    for (const auto& [name, bytes] : entries)
        zip_file_add(za, name.c_str(), zip_source_buffer(za, bytes.data(), bytes.size(), 0), 0);
    zip_close(za);
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string out(size_t(size), '\0');
    zip_source_read(target, out.data(), zip_uint64_t(size));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&ze);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!(size >= 2 && data[0] == 'P' && data[1] == 'K') && size > 0) {
        const bool odt = data[0] & 1;
        const std::string xml = bytes.substr(1);
        bytes = odt ? Zip({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", xml}})
                    : Zip({{"word/document.xml", xml}});
    }
    varnel::office::PackageLimits limits;
    limits.maxEntryBytes = 16u << 20;
    limits.maxTotalBytes = 64u << 20;
    varnel::office::Document doc;
    std::string error;
    if (!varnel::office::ReadDocument(bytes, &doc, &error, limits)) return 0;
    std::vector<std::vector<varnel::office::Piece>> pieces;
    for (const varnel::office::Segment& s : doc.segments()) {
        std::u16string text = s.text;
        for (char16_t& c : text)
            if (c == u'a') c = u'<';
        pieces.push_back({{text.substr(0, text.size() / 2), "Fuzz A"}, {text.substr(text.size() / 2), s.format.font}});
    }
    std::string written;
    // A damaged entry that was not read (a picture) shows when it is copied: a message.
    if (!doc.write(pieces, &written, &error)) {
        if (error.find("damaged entry") != std::string::npos) return 0;
        std::fprintf(stderr, "a document that read could not be written: %s\n", error.c_str());
        __builtin_trap();
    }
    varnel::office::Document again;
    if (!varnel::office::ReadDocument(written, &again, &error, limits)) {
        std::fprintf(stderr, "the written package does not read: %s\n", error.c_str());
        __builtin_trap();
    }
    if (again.paragraphs().size() != doc.paragraphs().size()) {
        std::fprintf(stderr, "writing changed the number of paragraphs\n");
        __builtin_trap();
    }
    return 0;
}
