/*
 * Builds MappingTables from TAB-separated resource lines, and keeps the four forward legacy tables
 * in SharedTables, each built on its first request and all destroyed together by
 * ReleaseSharedTables.
 */
#include "MappingTable.h"

#include "TableResource.h"

namespace varnel {

MappingTable LoadMappingTable(const QString& resourceName, TableDirection direction) {
    MappingTable t;
    const QStringList lines = TableLines(resourceName);
    for (const QString& line : lines) {
        const int tab = int(line.indexOf(u'\t'));
        if (tab < 0) continue;  // an empty line or a line without TAB
        const QString first = line.left(tab);
        // Only the first two fields count: a line "a\tb\tc" gives key a and value b going forward,
        // and text after a second TAB is ignored.
        const int tab2 = int(line.indexOf(u'\t', tab + 1));
        const QString second = tab2 < 0 ? line.mid(tab + 1) : line.mid(tab + 1, tab2 - tab - 1);
        // With addFirst, the earliest line wins for a repeated key; going in reverse, that is the
        // earliest line whose second field is the key.
        if (direction == TableDirection::Forward)
            t.addFirst(first, second);
        else
            t.addFirst(second, first);
    }
    return t;
}

int SharedTables::Index(const QString& code) {
    if (code == u"BZD") return 0;
    if (code == u"TY") return 1;
    if (code == u"FZ") return 2;
    if (code == u"HG") return 3;
    return -1;
}

const MappingTable* SharedTables::LoadSharedTable(const QString& code) {
    const int i = Index(code);
    if (i < 0) return nullptr;
    // Built once per code; the pointer returned stays valid only until ReleaseSharedTables
    // destroys the table.
    if (!tables_[i])
        tables_[i] = std::make_unique<MappingTable>(LoadMappingTable(code, TableDirection::Forward));
    return tables_[i].get();
}

bool SharedTables::isLoaded(const QString& code) const {
    const int i = Index(code);
    return i >= 0 && tables_[i] != nullptr;
}

void SharedTables::ReleaseSharedTables() {
    for (auto& t : tables_) t.reset();
}

}  // namespace varnel
