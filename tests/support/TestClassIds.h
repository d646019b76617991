// The class ids the tests' own managed classes borrow, in one place so that
// no two test classes share an id by accident. Most are ids of game classes
// whose superclass is Object, so that a test class built on Object passes the
// superclass check; a test program that links the game must not make the
// real class of a borrowed id too.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

namespace TestClassId {

// Objects built on Object.
inline constexpr uint16_t kNode = ClassId::cGame_AStarNode;  // TestNode
inline constexpr uint16_t kLargeNode = ClassId::cGame_Item;  // spans many map words
inline constexpr uint16_t kAllocatingFinalizer = ClassId::cGame_Doodad;
inline constexpr uint16_t kBlockHolder = ClassId::cGame_Event;  // owns a movable block
inline constexpr uint16_t kUnlistedFieldNode = ClassId::cGame_GameObject;
inline constexpr uint16_t kRunnable = ClassId::cGame_ObjectEvent;  // TestRunnable
inline constexpr uint16_t kCounter = ClassId::cGame_Zone;
inline constexpr uint16_t kSilentObject = ClassId::cGame_Projectile;  // toString gives null

// Stand-ins at a real class's place in the hierarchy.
inline constexpr uint16_t kMIDlet = ClassId::TivroKOVA;  // the game's MIDlet
inline constexpr uint16_t kDisplayable = ClassId::javax_microedition_lcdui_Displayable;
inline constexpr uint16_t kCanvas = ClassId::javax_microedition_lcdui_Canvas;
inline constexpr uint16_t kGame = ClassId::cGame;
inline constexpr uint16_t kThrowable = ClassId::java_lang_Throwable;
inline constexpr uint16_t kException = ClassId::java_lang_Exception;
inline constexpr uint16_t kRuntimeException = ClassId::java_lang_RuntimeException;
inline constexpr uint16_t kIllegalStateException = ClassId::java_lang_IllegalStateException;
inline constexpr uint16_t kInputStream = ClassId::java_io_InputStream;
inline constexpr uint16_t kOutputStream = ClassId::java_io_OutputStream;
inline constexpr uint16_t kThread = ClassId::java_util_TimerThread;  // a Thread subclass

}  // namespace TestClassId
