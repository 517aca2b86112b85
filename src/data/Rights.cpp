/*
 * Reads a flag of the current user row, refusing when none is selected.
 */
#include "Rights.h"

#include "Dataset.h"

namespace rights {

bool of(Dataset& kullanicilar, const QString& flag)
{
    if (!kullanicilar.isOpen() || kullanicilar.currentRow() < 0)
        return false;
    return granted(kullanicilar.field(flag));
}

}  // namespace rights
