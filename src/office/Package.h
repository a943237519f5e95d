#pragma once
// A zip package (DOCX, ODT) held in memory: its entries in their order, read one at a
// time, and a new package made from it in which some entries are replaced and every
// other entry is copied as it was stored (its compressed bytes unchanged).
//
// Reading is bounded: an entry whose declared or actual size exceeds the limit, or
// whose size is out of all proportion to its stored size, is refused, so a small file
// cannot make the reader fill memory.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::office {

struct PackageLimits {
    std::uint64_t maxEntryBytes = 512ull << 20;   // one entry, uncompressed
    std::uint64_t maxTotalBytes = 1024ull << 20;  // all entries read, together
    // Entries larger than this must not expand more than maxRatio times.
    std::uint64_t ratioFloorBytes = 8ull << 20;
    std::uint64_t maxRatio = 200;
};

class Package {
public:
    Package();
    ~Package();
    Package(Package&&) noexcept;
    Package& operator=(Package&&) noexcept;

    // False, with a message, when the bytes are not a readable zip.
    bool open(std::string bytes, std::string* error, PackageLimits limits = {});
    const std::vector<std::string>& names() const { return names_; }
    bool contains(std::string_view name) const;
    // The uncompressed bytes of an entry; false with a message naming it when it is
    // missing, damaged or too large.
    bool read(std::string_view name, std::string* out, std::string* error);
    // A new package: the entries in their order, those in `replaced` with the bytes
    // given (compressed anew), every other one copied as stored.
    bool write(const std::map<std::string, std::string>& replaced, std::string* out, std::string* error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::vector<std::string> names_;
    PackageLimits limits_;
    std::uint64_t readSoFar_ = 0;
};

}  // namespace varnel::office
