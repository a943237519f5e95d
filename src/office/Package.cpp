/*
 * Wraps a zip archive held in memory, through libzip. open keeps the bytes in Impl for the archive
 * that reads from them, records the entry names in index order, and refuses the package when an
 * entry reports encryption. read decompresses one entry under the size and ratio limits, counting
 * bytes across calls. write builds a new archive in memory with the entries in the same order,
 * taking replaced entries from the caller's map and copying the rest still compressed. A name's
 * position in names_ is its archive index, and write depends on that.
 */
#include "office/Package.h"

#include <zip.h>

#include <cstring>

namespace varnel::office {

struct Package::Impl {
    std::string bytes;  // the package; the archive reads from it
    zip_t* archive = nullptr;
    // The destructor body runs before the members are destroyed, so the archive is discarded while
    // the bytes it reads are still alive, and nothing is written back.
    ~Impl() {
        if (archive) zip_discard(archive);
    }
};

Package::Package() : d_(std::make_unique<Impl>()) {}
Package::~Package() = default;
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;

namespace {

std::string ZipMessage(zip_error_t* e) {
    const char* s = zip_error_strerror(e);
    return s ? std::string(s) : std::string("unknown zip error");
}

}  // namespace

bool Package::open(std::string bytes, std::string* error, PackageLimits limits) {
    limits_ = limits;
    readSoFar_ = 0;
    names_.clear();
    // Replacing Impl discards any archive from an earlier open before the new bytes are stored.
    d_ = std::make_unique<Impl>();
    d_->bytes = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    // With freep 0 the source reads d_->bytes without owning them, which is why the bytes live in
    // Impl for as long as the archive does.
    zip_source_t* src = zip_source_buffer_create(d_->bytes.data(), d_->bytes.size(), 0, &ze);
    if (!src) {
        *error = "not a zip package: " + ZipMessage(&ze);
        zip_error_fini(&ze);
        return false;
    }
    d_->archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!d_->archive) {
        // When zip_open_from_source fails, the source still belongs to its caller, so it is freed
        // here.
        zip_source_free(src);
        *error = "not a zip package (" + ZipMessage(&ze) + ")";
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    const zip_int64_t n = zip_get_num_entries(d_->archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // Names are taken raw because read and write also look them up raw. A null name is kept as
        // an empty string so that positions still match archive indices.
        const char* name = zip_get_name(d_->archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        names_.push_back(name ? name : "");
        // An encrypted entry can be neither read nor copied into the converted package
        // without its password: the package is refused whole, naming it.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(d_->archive, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
            st.encryption_method != ZIP_EM_NONE) {
            *error = names_.back() + ": encrypted (a password-protected document cannot be converted)";
            d_ = std::make_unique<Impl>();  // nothing open
            names_.clear();
            return false;
        }
    }
    return true;
}

bool Package::contains(std::string_view name) const {
    for (const std::string& n : names_)
        if (n == name) return true;
    return false;
}

bool Package::read(std::string_view name, std::string* out, std::string* error) {
    const std::string key(name);
    out->clear();
    if (!d_->archive) {
        *error = key + ": no package open";
        return false;
    }
    const zip_int64_t index = zip_name_locate(d_->archive, key.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        *error = key + ": missing from the package";
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(d_->archive, zip_uint64_t(index), 0, &st) != 0) {
        *error = key + ": damaged entry";
        return false;
    }
    // The limits are first checked against the sizes the directory declares, before anything is
    // decompressed. When the directory does not give a size, it is checked only while reading.
    const bool known = (st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE);
    if (known) {
        if (st.size > limits_.maxEntryBytes || readSoFar_ + st.size > limits_.maxTotalBytes) {
            *error = key + ": expands to " + std::to_string(st.size >> 20) + " MB, more than this program reads";
            return false;
        }
        // The ratio is checked only above the floor, and a compressed size of 0 counts as 1 to
        // avoid dividing by zero. For example, 100 MB from 50 KB is 2048 to 1.
        if (st.size > limits_.ratioFloorBytes && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > limits_.maxRatio) {
            *error = key + ": compressed " + std::to_string(st.size / std::max<zip_uint64_t>(st.comp_size, 1)) +
                     " to 1, refused as a zip bomb";
            return false;
        }
    }
    zip_file_t* f = zip_fopen_index(d_->archive, zip_uint64_t(index), 0);
    if (!f) {
        *error = key + ": cannot be read (" + std::string(zip_strerror(d_->archive)) + ")";
        return false;
    }
    if (known) out->reserve(size_t(st.size));
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
        if (got < 0) {
            *error = key + ": damaged (" + std::string(zip_file_strerror(f)) + ")";
            zip_fclose(f);
            out->clear();
            return false;
        }
        if (got == 0) break;
        // This checks the bytes actually produced, so an entry whose declared size is wrong or
        // absent still stops at the same limits.
        if (out->size() + size_t(got) > limits_.maxEntryBytes ||
            readSoFar_ + out->size() + size_t(got) > limits_.maxTotalBytes) {
            *error = key + ": expands beyond what this program reads";
            zip_fclose(f);
            out->clear();
            return false;
        }
        out->append(buffer, size_t(got));
    }
    if (zip_fclose(f) != 0) {
        *error = key + ": damaged (checksum or length does not match)";
        out->clear();
        return false;
    }
    if (known && out->size() != st.size) {
        *error = key + ": damaged (length does not match)";
        out->clear();
        return false;
    }
    // Only successful reads add to the total, and each read adds again, so reading a part twice
    // counts it twice toward maxTotalBytes.
    readSoFar_ += out->size();
    return true;
}

bool Package::write(const std::map<std::string, std::string>& replaced, std::string* out, std::string* error) const {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!target) {
        *error = "cannot make the package: " + ZipMessage(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    if (!za) {
        zip_source_free(target);
        *error = "cannot make the package: " + ZipMessage(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    // zip_close frees the archive's source. This extra reference keeps target alive afterwards so
    // the finished bytes can be read back, and fail releases it.
    zip_source_keep(target);
    auto fail = [&](const std::string& what) {
        *error = what + ": " + zip_strerror(za);
        zip_discard(za);
        zip_source_free(target);
        return false;
    };
    for (size_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        const auto r = replaced.find(name);
        zip_source_t* s = nullptr;
        if (r != replaced.end()) {
            // With freep 0 the source does not own the text; it points into the caller's map,
            // which stays alive until zip_close below writes it.
            s = zip_source_buffer(za, r->second.data(), r->second.size(), 0);
        } else {
            // ZIP_FL_COMPRESSED copies the entry's compressed data without decompressing it, and
            // start 0 with length -1 takes the whole entry.
            s = zip_source_zip(za, d_->archive, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        }
        if (!s) return fail(name);
        const zip_int64_t at = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_RAW);
        if (at < 0) {
            zip_source_free(s);
            return fail(name);
        }
        if (r != replaced.end()) {
            // The package's type entry of an OpenDocument file stays stored, as readers
            // look for it at a fixed offset.
            const zip_int32_t method = name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
            // Deflated at a middle level: the highest costs several times the time for a
            // few per cent.
            if (zip_set_file_compression(za, zip_uint64_t(at), method, method == ZIP_CM_STORE ? 0 : 5) != 0)
                return fail(name);
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Each entry keeps its modification time from the source whenever the source reports one.
        if (zip_stat_index(d_->archive, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
            zip_file_set_mtime(za, zip_uint64_t(at), st.mtime, 0);
    }
    if (zip_close(za) != 0) {
        // An entry copied as stored fails its checksum only now: name it.
        std::string culprit = "writing the package";
        // Each copied entry is read in full until the first one whose read or close fails. The
        // loop stops once culprit differs from the default text, and the default is reported if
        // none fails.
        for (size_t i = 0; i < names_.size() && culprit == "writing the package"; ++i) {
            if (replaced.count(names_[i])) continue;
            zip_file_t* f = zip_fopen_index(d_->archive, zip_uint64_t(i), 0);
            char buffer[65536];
            zip_int64_t got = f ? 1 : -1;
            while (got > 0) got = zip_fread(f, buffer, sizeof buffer);
            const bool closed = !f || zip_fclose(f) == 0;
            if (got < 0 || !closed) culprit = names_[i] + " (a damaged entry)";
        }
        return fail(culprit);
    }
    if (zip_source_open(target) != 0) {
        *error = "cannot read the package made";
        zip_source_free(target);
        return false;
    }
    // The size is found by seeking to the end of the target, and then the whole buffer is read
    // into out in one call.
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    out->resize(size_t(std::max<zip_int64_t>(size, 0)));
    const zip_int64_t got = size > 0 ? zip_source_read(target, out->data(), zip_uint64_t(size)) : 0;
    zip_source_close(target);
    zip_source_free(target);
    if (got != size) {
        *error = "cannot read the package made";
        out->clear();
        return false;
    }
    return true;
}

}  // namespace varnel::office
