/*
 * Composes the expense list's search statement from the filled boxes, and names the datasets and
 * transactions that hold the expense records.
 */
#include "Expenses.h"

#include "DataModules.h"

namespace expenses {

search::Statement statement(const Search& s)
{
    search::Statement st(QStringLiteral("SELECT * from gider "));
    st.contains(QStringLiteral("evrak_no"), s.evrakNo);
    st.contains(QStringLiteral("aciklama"), s.aciklama);
    if (!s.giderTuru.isNull() && s.giderTuru.isValid())
        st.condition(QStringLiteral(" gider_turu =:T1 "), {{QStringLiteral("T1"), s.giderTuru}});
    // The period is added only when both dates are valid, bound as T2 and T3. A single date on its
    // own filters nothing.
    if (s.from.isValid() && s.to.isValid())
        st.condition(QStringLiteral("  tarih >=:T2 AND TARIH <=:T3 "),
                     {{QStringLiteral("T2"), s.from}, {QStringLiteral("T3"), s.to}});
    return st;
}

void Sorgula(Dataset& liste, const Search& s) { statement(s).open(liste); }

records::RecordSet recordSet(TFrm_DataModule& dm)
{
    return {&dm.Tbl_Gider, &dm.Tbl_Gider_Liste, &dm.Transaction1, &dm.Transaction,
            QStringLiteral("Select * from gider where  ID = :ID"), QStringLiteral("TARIH")};
}

}  // namespace expenses
