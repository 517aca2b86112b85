// Real embedded databases for tests: templates made once per run, a fresh copy per case.
#pragma once

#include "DataFolder.h"
#include "DataModules.h"

#include <QString>
#include <QTemporaryDir>

namespace testdb {

DbLogin login();

// Builds FIRMA.FDB and DATA.FDB into `folder` (the once-per-run fixture).
void makeTemplates(const QString& folder);

// The folder holding the templates: $NIVORA_TEST_DB when the test runner built them,
// otherwise built once for this process.
QString templateFolder();

// A temporary data folder with fresh copies; removed when the object goes away.
class Folder {
public:
    Folder();
    QString path() const { return dir_.path(); }
    QString registry() const;                                     // FIRMA.FDB
    QString company(const QString& name = QStringLiteral("DEMO"));  // name.FDB, copied on first use
    QString templateCopy() const;                                 // Bos_Data/DATA.FDB

private:
    QTemporaryDir dir_;
};

// The company module attached to a fresh company database.
struct Company {
    Folder folder;
    TFrm_DataModule dm;
    Company();
};

}  // namespace testdb
