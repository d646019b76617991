// Level scripts of the third kind; the object carries only its header.
#pragma once

#include "runtime/Object.h"

class cGame;

class KVXCode_04 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_04)
    static cGame* game();
    static void setGame(cGame* game);
};
