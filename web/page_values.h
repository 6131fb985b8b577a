#pragma once

// The core's values as the page's scripts take them: effects, errors, bytes
// and the records for the page's store, as plain JavaScript objects.

#include "form/effects.h"

#include <emscripten/val.h>

#include <string>
#include <variant>
#include <vector>

namespace talvenor {

// { kind, control }: the start of every effect the page applies.
emscripten::val effect(const char* kind, const std::string& control);

// A failure's message, as the core words it to the end; control is the
// field to give the focus after OK ("" for none).
emscripten::val error(const std::string& message, const std::string& control = {});

// One effect appended as the page applies it; none for what a page has no use for.
void push(emscripten::val& effects, const Effect& e);

// An outcome's effects on the page in order, its failure last.
emscripten::val effectsOf(const Outcome& outcome);
// A snapshot brought back: its effects in order, or the error that refused it.
emscripten::val effectsOf(const std::variant<std::vector<Effect>, std::string>& restored);

// A Uint8Array's bytes, and bytes as a Uint8Array of their own.
std::string bytesOf(const emscripten::val& bytes);
emscripten::val bytesValue(const std::string& bytes);

// A record for the page's store: its list ("felder", "proben"), key and text.
emscripten::val storeRecord(const char* store, const std::string& id, const std::string& text);

// { error }: an act refused, nothing changed.
emscripten::val refusal(const std::string& message);

}  // namespace talvenor
