/*
 * Holds the window's texts by control name, filled from the form's tables, so that a test can
 * change a few and pass them all on as a lookup.
 */
#pragma once

// The window's texts as a small fixture: initial texts, some overridden.

#include "form/inventory.h"
#include "export/export_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace talvenor::testing {

class Texts {
public:
    Texts()
    {
        for (const auto& f : entryFields())
            texts_[f.name] = f.initialText;
        for (const auto& r : resultPanels())
            texts_[r.name] = r.initialCaption;
    }
    Texts& set(const std::string& name, const std::string& text)
    {
        EXPECT_TRUE(texts_.count(name)) << name;
        texts_[name] = text;
        return *this;
    }
    TextLookup lookup() const
    {
        // The lambda keeps a pointer to this object, which must outlive it; an unknown name
        // throws.
        return [this](const std::string& name) { return texts_.at(name); };
    }

private:
    std::map<std::string, std::string> texts_;
};

}  // namespace talvenor::testing
