// The compiled half of the Python package varnel: thin bindings over the public C++
// library. The package's __init__.py turns these tuples into typed results and
// exceptions. Every call that converts, reads or sorts releases the GIL.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <varnel/varnel.h>

namespace py = pybind11;
using namespace varnel::api;

namespace {

using ReportRows = std::vector<std::tuple<std::u16string, std::int64_t, std::int64_t>>;

Options MakeOptions(int source, int target, int mode, int variant) {
    Options o;
    o.source = Encoding(source);
    o.target = Encoding(target);
    o.mode = Mode(mode);
    o.dedrisVariant = DedrisVariant(variant);
    return o;
}

ReportRows Rows(const std::vector<Unconverted>& report) {
    ReportRows rows;
    rows.reserve(report.size());
    for (const Unconverted& u : report) rows.emplace_back(u.text, u.count, u.firstPosition);
    return rows;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Converted text as Python sees it: with `lfOnly`, CR LF breaks become LF (the input
// had no CR), and the report's UTF-16 positions become indexes into the Python string
// (a surrogate pair is one character there).
// With `cuts` (ascending UTF-16 positions in `text`), each becomes the position in the
// returned text.
std::u16string PythonText(const std::u16string& text, bool lfOnly, ReportRows& rows,
                          std::vector<std::size_t>* cuts = nullptr) {
    std::vector<std::pair<std::int64_t, std::size_t>> wanted;  // UTF-16 position, row
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::get<2>(rows[i]) >= 0) wanted.emplace_back(std::get<2>(rows[i]), i);
    std::sort(wanted.begin(), wanted.end());
    std::u16string out;
    out.reserve(text.size());
    std::int64_t index = 0;  // characters of the Python string so far
    std::size_t next = 0, nextCut = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        while (next < wanted.size() && wanted[next].first <= std::int64_t(i)) {
            std::get<2>(rows[wanted[next].second]) = index;
            ++next;
        }
        while (cuts && nextCut < cuts->size() && (*cuts)[nextCut] <= i) (*cuts)[nextCut++] = out.size();
        if (i == text.size()) break;
        const char16_t c = text[i];
        if (lfOnly && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out.push_back(c);
        if (!(IsLowSurrogate(c) && i > 0 && IsHighSurrogate(text[i - 1]))) ++index;
    }
    return out;
}

// A Python str as UTF-16. A lone surrogate (a str may hold one; it is no character)
// is refused with a ValueError that says where it is.
std::u16string Utf16Of(const py::handle& s, const char* what) {
    if (!PyUnicode_Check(s.ptr())) throw py::type_error(std::string(what) + " must be a str");
    PyObject* bytes = PyUnicode_AsEncodedString(s.ptr(), "utf-16-le", "strict");
    if (!bytes) {
        PyErr_Clear();
        const Py_ssize_t n = PyUnicode_GetLength(s.ptr());
        for (Py_ssize_t i = 0; i < n; ++i) {
            const Py_UCS4 c = PyUnicode_ReadChar(s.ptr(), i);
            if (c >= 0xD800 && c <= 0xDFFF) {
                char code[8];
                std::snprintf(code, sizeof code, "%04X", unsigned(c));
                throw py::value_error(std::string(what) + " holds a lone surrogate U+" + code + " at index " +
                                      std::to_string(i) + ", which is no character; it cannot be converted");
            }
        }
        throw py::value_error(std::string(what) + " cannot be read as UTF-16");
    }
    const py::object owned = py::reinterpret_steal<py::object>(bytes);
    const char* data = PyBytes_AS_STRING(bytes);
    const auto size = std::size_t(PyBytes_GET_SIZE(bytes)) / 2;
    std::u16string out(size, u'\0');
    std::memcpy(out.data(), data, size * 2);
    return out;
}

std::string Utf8Of(const py::handle& s, const char* what) {
    Utf16Of(s, what);  // refuses a lone surrogate with its place
    return py::reinterpret_borrow<py::str>(s).cast<std::string>();
}

py::tuple ConvertText(const py::handle& textObject, int source, int target, int mode, int variant) {
    const std::u16string text = Utf16Of(textObject, "the text");
    TextResult r;
    std::u16string shown;
    ReportRows rows;
    {
        py::gil_scoped_release unlocked;
        r = convertText(text, MakeOptions(source, target, mode, variant));
        rows = Rows(r.report);
        shown = PythonText(r.text, text.find(u'\r') == std::u16string::npos, rows);
    }
    return py::make_tuple(r.ok, r.error, shown, rows, r.warnings);
}

// Runs as (text, font) pairs; the report's positions index the runs' texts joined.
py::tuple ConvertRuns(const py::sequence& runsObject, int source, int target, int mode, int variant) {
    std::vector<Run> runs;
    runs.reserve(runsObject.size());
    bool lfOnly = true;
    for (const py::handle item : runsObject) {
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
        runs.push_back(Run{Utf16Of(pair[0], "a run's text"), Utf8Of(pair[1], "a run's font")});
        if (runs.back().text.find(u'\r') != std::u16string::npos) lfOnly = false;
    }
    RunsResult r;
    std::vector<std::pair<std::u16string, std::string>> shown;
    ReportRows rows;
    {
        py::gil_scoped_release unlocked;
        r = convertRuns(runs, MakeOptions(source, target, mode, variant));
        rows = Rows(r.report);
        std::u16string joined;
        std::vector<std::size_t> cuts;
        for (const Run& run : r.runs) {
            joined += run.text;
            cuts.push_back(joined.size());
        }
        const std::u16string text = PythonText(joined, lfOnly, rows, &cuts);
        std::size_t from = 0;
        for (std::size_t i = 0; i < r.runs.size(); ++i) {
            shown.emplace_back(text.substr(from, cuts[i] - from), r.runs[i].font);
            from = cuts[i];
        }
    }
    return py::make_tuple(r.ok, r.error, shown, rows, r.warnings);
}

py::tuple ConvertRtf(const py::bytes& rtf, int source, int target, int mode, int variant, bool force) {
    const std::string_view in = rtf;
    Options o = MakeOptions(source, target, mode, variant);
    o.force = force;
    DocumentResult r;
    {
        py::gil_scoped_release unlocked;
        r = convertRtf(in, o);
    }
    return py::make_tuple(r.ok, r.error, py::bytes(r.rtf), Rows(r.report), r.warnings);
}

py::tuple ConvertFile(const std::string& in, const std::string& out, int source, int target, int mode, int variant,
                      int format, bool force, bool keepExisting) {
    FileOptions f;
    if (format >= 0) f.format = Format(format);
    f.force = force;
    f.keepExisting = keepExisting;
    FileResult r;
    {
        py::gil_scoped_release unlocked;
        r = convertFile(in, out, MakeOptions(source, target, mode, variant), f);
    }
    return py::make_tuple(int(r.error), r.exitStatus, r.message, r.warnings, Rows(r.report), r.bytesRead,
                          r.bytesWritten);
}

std::optional<int> Index(std::optional<Encoding> e) {
    if (!e) return std::nullopt;
    return int(*e);
}

}  // namespace

PYBIND11_MODULE(_varnel, m) {
    m.doc() = "Bindings of the Varnel conversion library; use the package varnel.";
    using Release = py::call_guard<py::gil_scoped_release>;

    m.def("convert_text", &ConvertText);
    m.def("convert_runs", &ConvertRuns);
    m.def("is_font_keyed", [](int e) { return isFontKeyed(Encoding(e)); });
    m.def("convert_rtf", &ConvertRtf);
    m.def("convert_file", &ConvertFile);
    m.def("detect_file", [](const std::string& path) { return Index(detectFile(path)); }, Release());
    m.def("detect_bytes", [](const py::bytes& b) {
        const std::string_view v = b;
        py::gil_scoped_release unlocked;
        return Index(detectBytes(v));
    });
    // Text calls: the str is read with the GIL held (a lone surrogate is refused), the
    // work runs without it.
    const auto textCall = [](std::u16string (*f)(std::u16string_view)) {
        return [f](const py::handle& s) {
            const std::u16string text = Utf16Of(s, "the text");
            py::gil_scoped_release unlocked;
            return f(text);
        };
    };
    m.def("sort_lines", textCall(&sortLines));
    m.def("extension_to_basic", textCall(&extensionToBasic));
    m.def("basic_to_extension", textCall(&basicToExtension));
    m.def("encoding_from_name", [](const std::string& n) { return Index(encodingFromName(n)); });
    m.def("encoding_name", [](int e) { return encodingName(Encoding(e)); });
    m.def("format_from_name", [](const std::string& n) -> std::optional<int> {
        const auto f = formatFromName(n);
        if (!f) return std::nullopt;
        return int(*f);
    });
    m.def("format_from_path", [](const std::string& p) { return int(formatFromPath(p)); });
    m.def("format_extension", [](int f) { return formatExtension(Format(f)); });
    m.def("version", &version);
    m.def("abandon_temporaries", &abandonTemporaries, Release());
}
