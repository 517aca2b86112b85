#include "Numbering.h"

QString No_Artir(const QString& s)
{
    QString out = s;
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        const QChar c = out[i];
        if (c == QLatin1Char('9')) {
            out[i] = QLatin1Char('0');
        } else if (c >= QLatin1Char('0') && c < QLatin1Char('9')) {
            out[i] = QChar(c.unicode() + 1);
            break;
        } else if (c == QLatin1Char('Z')) {
            out[i] = QLatin1Char('A');
        } else if (c >= QLatin1Char('A') && c < QLatin1Char('Z')) {
            out[i] = QChar(c.unicode() + 1);
            break;
        }
        // Any other character is left as it is and the carry moves on.
    }
    return out;
}
