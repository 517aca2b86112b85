// What a user's rights flags mean: the one test every command uses.
#pragma once

#include <QString>
#include <QVariant>

class Dataset;

namespace rights {

// A right is granted exactly when its flag reads "True"; "False", NULL, empty or anything else refuses.
inline bool granted(const QVariant& flag) { return flag.toString() == QLatin1String("True"); }

// The flag (EKLE, SIL, DEGISTIR, INCELE, YONETICI) of the signed-in user, the current row of
// Tbl_Kullanicilar, read now.
bool of(Dataset& kullanicilar, const QString& flag);

}  // namespace rights
