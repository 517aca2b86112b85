// Settings files in the usual INI form, read the same whether written here, by hand or by another tool.
#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <vector>

// Sections and keys match without regard to letter case; a UTF-8 byte-order mark, CRLF line
// ends and blanks around "=" are accepted. Order and unknown entries survive a rewrite.
class IniFile {
public:
    explicit IniFile(const QString& path);

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the file (and its folder); `ownerOnly` makes it readable by its owner alone,
    // for files that hold a secret. Returns false when the file cannot be written.
    bool save(bool ownerOnly = false) const;
    const QString& path() const { return path_; }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    Section* find(const QString& name);
    const Section* find(const QString& name) const;

    QString path_;
    std::vector<Section> sections_;
};
