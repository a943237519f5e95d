#pragma once
// String-keyed maps built from the two-field table resources. The first occurrence of
// a key wins; an empty value is treated as absent by every caller.
#include <QHash>
#include <QString>
#include <array>
#include <memory>

namespace varnel {

enum class TableDirection { Forward, Reverse };

class MappingTable {
public:
    // Value for key, or empty when the key is absent.
    QString value(const QString& key) const { return map_.value(key); }
    bool contains(const QString& key) const { return map_.contains(key); }
    int size() const { return int(map_.size()); }
    void clear() { map_.clear(); }
    // Adds unless the key is already present.
    void addFirst(const QString& key, const QString& value) {
        if (!map_.contains(key)) map_.insert(key, value);
    }
    const QHash<QString, QString>& map() const { return map_; }

private:
    QHash<QString, QString> map_;
};

// Forward: key = first field, value = second; reverse: the other way round. Lines with
// too few fields for the direction are skipped.
MappingTable LoadMappingTable(const QString& resourceName, TableDirection direction);

// The four forward legacy tables for the separate-encodings mode, each loaded on first
// use and all released together when a conversion ends.
class SharedTables {
public:
    // code: "BZD", "TY", "FZ" or "HG"; null for another code.
    const MappingTable* LoadSharedTable(const QString& code);
    bool isLoaded(const QString& code) const;
    void ReleaseSharedTables();

private:
    static int Index(const QString& code);
    std::array<std::unique_ptr<MappingTable>, 4> tables_;
};

}  // namespace varnel
