// Builds the registry and company template databases once for a test run.
#include "TestDb.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_test_databases <folder>\n");
        return 2;
    }
    try {
        testdb::makeTemplates(QString::fromLocal8Bit(argv[1]));
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
