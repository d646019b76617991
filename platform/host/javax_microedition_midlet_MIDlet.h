// The MIDlet base class: the application properties from "app.jad" and the
// platform request that opens a web link in the browser.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"

class String;
class java_util_Hashtable;

struct javax_microedition_midlet_MIDlet_Statics {
    Object* instance;
};

class javax_microedition_midlet_MIDlet : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_midlet_MIDlet)
    static ReferenceFieldTable referenceFields();

    // Reads the properties, then becomes the MIDlet instance.
    javax_microedition_midlet_MIDlet();

    // Null for a key that is not present.
    virtual String* getAppProperty(String* key);
    virtual void startApp() = 0;
    virtual void pauseApp() = 0;
    virtual void destroyApp(bool unconditional) = 0;

    void loadProperties();
    // The whole "app.jad" text as ISO-8859-1, or null when there is none.
    static String* readAppJad();
    // Asks whether to connect and, on Yes, starts the browser; a link the
    // browser must not get is refused without asking. Always false.
    bool platformRequest(String* url);
    // The host loop ends after its current pass; the calling (game) thread
    // runs on until shut-down stops it.
    void notifyDestroyed();

    static constexpr uint32_t kStaticReferences[] = {
        offsetof(javax_microedition_midlet_MIDlet_Statics, instance)};
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<javax_microedition_midlet_MIDlet_Statics>(
            StaticGroup::javax_microedition_midlet_MIDlet, kStaticReferences);

    java_util_Hashtable* properties;
};

inline javax_microedition_midlet_MIDlet_Statics& javax_microedition_midlet_MIDletStatics() {
    return staticFields<javax_microedition_midlet_MIDlet_Statics>(
        StaticGroup::javax_microedition_midlet_MIDlet);
}
