// The change record as tests compare it: one text per row, oldest first.
#pragma once

#include "Firebird.h"

#include <QStringList>

namespace changerecord {

// "Değişiklik REZERVASYON.SALON_TUTAR 950.00>1237.50" for every row after key `after`, as a fresh
// transaction sees them (what was stored); with `who`, " ali@is-1" follows ("user@workstation").
inline QStringList rows(db::Attachment& a, int after = 0, bool who = false)
{
    db::Transaction tr(a);
    db::Statement s(a, tr);
    s.prepare(QStringLiteral("select ISLEM || ' ' || TABLO || '.' || ALAN || ' ' || coalesce(ESKI_DEGER, '') || '>'"
                             " || coalesce(YENI_DEGER, ''), KULLANICI || '@' || coalesce(ISTASYON, '')"
                             " from DEGISIKLIK_KAYIT where ID > :AFTER order by ID"));
    s.setParameter(QStringLiteral("AFTER"), after);
    s.open();
    QStringList out;
    while (s.fetch())
        out << (who ? s.value(0).toString() + u' ' + s.value(1).toString() : s.value(0).toString());
    return out;
}

// The last key the record holds, 0 when it is empty.
inline int last(db::Attachment& a)
{
    db::Transaction tr(a);
    db::Statement s(a, tr);
    s.prepare(QStringLiteral("select coalesce(max(ID), 0) from DEGISIKLIK_KAYIT"));
    s.execute();
    return s.value(0).toInt();
}

}  // namespace changerecord
