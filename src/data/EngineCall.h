// The data layer's own access to the client library: the master interface, the provider, and one
// call of the object API with its failure turned into db::Error. For src/data's files only.
#pragma once

#include "Firebird.h"

#include <firebird/Interface.h>

namespace db::engine {

Firebird::IMaster* master();
Firebird::IProvider* provider();
Firebird::IUtil* util();

// The engine's failure as db::Error: its formatted text and every code of its status.
[[noreturn]] void raise(const Firebird::FbException& e);

// Runs one call of the object API and turns its failure into db::Error.
template <class F>
auto guarded(F&& call)
{
    struct Status {
        Firebird::IStatus* raw = master()->getStatus();
        Firebird::ThrowStatusWrapper wrapper{raw};
        ~Status() { raw->dispose(); }
    } status;
    try {
        return call(&status.wrapper);
    } catch (const Firebird::FbException& e) {
        raise(e);
    }
}

}  // namespace db::engine
