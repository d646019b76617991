// Helpers of the class-library tests: the OpenJDK vector files, strings as
// text and the pending exception.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/StringLiteralsFixture.h"

// The lines of tests/data/classlib/<name>, without the comment lines.
inline std::vector<std::string> classLibVectors(const std::string& name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/classlib/" + name);
    EXPECT_TRUE(in) << "missing vector file " << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

// The whitespace-separated words of a line.
inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// What Java prints for an object: its toString, or "null".
inline std::string javaString(Object* object) {
    return object == nullptr ? "null" : textOf(object->toString());
}

// The pending exception (cleared), or null.
inline java_lang_Throwable* takePending() {
    java_lang_Throwable* e = ObjectRuntime::pendingException();
    ObjectRuntime::clearPendingException();
    return e;
}

// The texts the class library reads from the literal pool, as the game's pool
// has them.
inline constexpr StandInLiteral kClassLibLiterals[] = {
    {22, "="},
    {152, "Illegal capacity"},
    {173, "{"},
    {174, ", "},
    {175, "}"},
    {176, "Hashtable Enumerator"},
    {202, "microedition.encoding"},
    {203, "ISO-8859-1"},
    {210, "true"},
    {211, "false"},
};

// A running runtime with the runtime's and the class library's literals.
class ClassLibFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        std::vector<StandInLiteral> literals(std::begin(kRuntimeLiterals),
                                             std::end(kRuntimeLiterals));
        literals.insert(literals.end(), std::begin(kClassLibLiterals), std::end(kClassLibLiterals));
        installStringLiterals(literals);
    }
};
