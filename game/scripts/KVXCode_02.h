// Level scripts of the first kind; the object carries only its header.
#pragma once

#include "runtime/Object.h"

class cGame;

class KVXCode_02 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_02)
    static cGame* game();
    static void setGame(cGame* game);
};
