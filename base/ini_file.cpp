#include "ini_file.h"

#include "atomic_file.h"
#include "file_reading.h"
#include "io_error.h"
#include "settings_location.h"

#include <QDebug>

#include <cerrno>
#include <exception>

namespace quendra {

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)), exceptionsAtOpen_(std::uncaught_exceptions()) {}

IniFile::~IniFile() {
    // A handler that leaves by an exception did not finish: none of its writes go to disk.
    if (!document_ || !document_->isModified() || std::uncaught_exceptions() != exceptionsAtOpen_) return;
    try {
        close();
    } catch (const SettingsWriteError& error) {
        qWarning().noquote() << error.text();
    }
}

IniDocument& IniFile::document() const {
    if (document_) return *document_;
    unreadable_ = false;
    QString source = fileName_;
    for (;;) {
        try {
            document_ = IniDocument::parse(readFileLimited(source, kMaxSettingsFileBytes));
            return *document_;
        } catch (const IoError& error) {
            if (error.errorNumber() == ENOENT && source == fileName_) {
                if (auto seed = settingsSeedFile(fileName_)) {
                    source = *seed;
                    continue;
                }
            }
            // A missing file gives the defaults; one that stands there but cannot be read
            // gives them too, and is protected from being overwritten with them.
            unreadable_ = error.errorNumber() != ENOENT;
            document_ = IniDocument();
            return *document_;
        }
    }
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return document().value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const auto text = document().value(section, key);
    if (!text) return defaultValue;
    return parseSettingsInteger(*text).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue, int minimum, int maximum) const {
    const int v = readInteger(section, key, defaultValue);
    return v < minimum || v > maximum ? defaultValue : v;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const auto text = document().value(section, key);
    if (!text) return defaultValue;
    const auto v = parseSettingsInteger(*text);
    return v ? *v != 0 : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    document().setValue(section, key, value);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section) { document().eraseSection(section); }

QStringList IniFile::readSection(const QString& section) const { return document().keys(section); }

QStringList IniFile::readSectionValues(const QString& section) const { return document().keyValues(section); }

QStringList IniFile::readTextLines(const QString& section) const { return document().textLines(section); }

void IniFile::writeTextLines(const QString& section, const QStringList& lines) {
    document().setTextLines(section, lines);
}

void IniFile::close() {
    if (!document_) return;
    const bool modified = document_->isModified();
    const bool unreadable = unreadable_;
    const std::string bytes = modified && !unreadable ? document_->serialize() : std::string();
    document_.reset();
    if (!modified) return;
    if (unreadable) throw SettingsWriteError(fileName_);
    try {
        prepareSettingsFolder(fileName_);
        writeFileAtomically(fileName_, bytes);
    } catch (const IoError&) {
        throw SettingsWriteError(fileName_);
    }
}

}  // namespace quendra
