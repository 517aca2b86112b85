// Document numbers: the alphanumeric successor of a number text.
#pragma once

#include <QString>

// Successor of a number text of the same length: digits and capital letters A-Z count up with
// a carry to the left, other characters are passed over, a carry out of the front is dropped.
QString No_Artir(const QString& s);
