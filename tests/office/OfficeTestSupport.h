#pragma once
// Shared pieces of the Word and OpenDocument tests: fixtures, package contents, and
// the text of each part.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>
#include <string>
#include <vector>

#include "office/OfficeDocument.h"
#include "office/Package.h"

namespace varnel::testing {

inline QString OfficeFixture(const char* name) {
    return QStringLiteral(VARNEL_TEST_DATA "/office/") + QString::fromUtf8(name);
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline std::string Std(const QByteArray& b) { return std::string(b.constData(), size_t(b.size())); }

// Every entry of a package with its uncompressed bytes.
inline std::map<std::string, std::string> Entries(const QByteArray& zip) {
    office::Package p;
    std::string error;
    std::map<std::string, std::string> out;
    if (!p.open(Std(zip), &error)) return out;
    for (const std::string& n : p.names()) {
        std::string bytes;
        if (p.read(n, &bytes, &error)) out[n] = bytes;
    }
    return out;
}

inline size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size())) ++n;
    return n;
}

// The converted text of each part: the segments' texts, in order, one line per
// paragraph.
inline std::map<std::string, std::u16string> TextByPart(const QByteArray& zip) {
    office::Document doc;
    std::string error;
    std::map<std::string, std::u16string> out;
    if (!office::ReadDocument(Std(zip), &doc, &error)) return out;
    int last = -1;
    for (const office::Segment& s : doc.segments()) {
        const std::string& part = doc.parts()[size_t(doc.paragraphs()[size_t(s.paragraph)].part)];
        if (s.paragraph != last && !out[part].empty()) out[part] += u'\n';
        last = s.paragraph;
        out[part] += s.text;
    }
    return out;
}

}  // namespace varnel::testing

#include <zip.h>

namespace varnel::testing {

// A zip made in memory from (name, bytes) entries, deflated.
inline QByteArray MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    zip_source_keep(target);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(za);
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    QByteArray out(qsizetype(size), '\0');
    zip_source_read(target, out.data(), zip_uint64_t(size));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&ze);
    return out;
}

// The parts of a minimal Word document around a body.
inline std::vector<std::pair<std::string, std::string>> MinimalDocx(const std::string& body) {
    return {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
            {"word/document.xml",
             "<?xml version=\"1.0\"?><w:document "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                 body + "</w:body></w:document>"}};
}

}  // namespace varnel::testing
