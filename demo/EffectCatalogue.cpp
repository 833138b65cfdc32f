/*
 * Collects effect rows registered during static initialisation, then on the first read freezes a
 * sorted copy that every lookup searches. Lookups are linear by name. Creating an effect calls the
 * row's factory with the LOAD line and the effect table.
 */
#include "demo/EffectCatalogue.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Rows as they were registered; sorted once, on the first read after main()
// began (registration happens during static initialisation, in no set order).
std::vector<TCatalogueEntry>& Rows()
{
    // A function-local static is built on first use, so a registration running in another file's
    // static initialisation always finds it constructed.
    static std::vector<TCatalogueEntry> rows;
    return rows;
}

bool ListedBefore(const TCatalogueEntry& a, const TCatalogueEntry& b)
{
    const bool aPrefixed = std::strstr(a.name, "::") != nullptr;
    const bool bPrefixed = std::strstr(b.name, "::") != nullptr;
    // Plain names come before prefixed ones, then byte order decides: "template" comes before
    // "quorvane::x", and "Zoom" before "alpha".
    if (aPrefixed != bPrefixed) {
        return bPrefixed;
    }
    return std::strcmp(a.name, b.name) < 0;
}

const std::vector<TCatalogueEntry>& SortedRows()
{
    // The sorted copy is built once, on the first call; a row registered after that would not
    // appear in it.
    static const std::vector<TCatalogueEntry> sorted = [] {
        std::vector<TCatalogueEntry> rows = Rows();
        std::sort(rows.begin(), rows.end(), ListedBefore);
        return rows;
    }();
    return sorted;
}

const TCatalogueEntry* FindRow(const std::string& name)
{
    for (const TCatalogueEntry& entry : SortedRows()) {
        // If two rows share a name, which one is found is not fixed, because std::sort does not
        // keep the order of equal rows.
        if (name == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

// The bare base class: draws nothing (it only turns blending on).
const TEffectDescription TemplateDescription = {
    "template", "The bare effect: draws nothing (a place holder while a scene is being written).", {}, "", {}, ""};
const TEffectRegistration TemplateRow{TemplateDescription, MakeEffect<TSEffect>};
}  // namespace

TEffectRegistration::TEffectRegistration(const TEffectDescription& description, TEffectFactory create)
{
    Rows().push_back(TCatalogueEntry{description.name, create, &description});
}

std::span<const TCatalogueEntry> EffectCatalogue()
{
    return SortedRows();
}

std::span<const TEffectDescription* const> EffectDescriptions()
{
    static const std::vector<const TEffectDescription*> descriptions = [] {
        std::vector<const TEffectDescription*> all;
        for (const TCatalogueEntry& entry : SortedRows()) {
            all.push_back(entry.description);
        }
        return all;
    }();
    return descriptions;
}

const TEffectDescription* FindEffectDescription(const std::string& name)
{
    const TCatalogueEntry* row = FindRow(name);
    return row ? row->description : nullptr;
}

bool IsCatalogueName(const std::string& name)
{
    return FindRow(name) != nullptr;
}

std::unique_ptr<TSEffect> CreateCatalogueEffect(const std::string& name, const TSDemoCommand& tokens,
                                                const TEffectTable& effects)
{
    const TCatalogueEntry* row = FindRow(name);
    // The context holds references to the caller's tokens and table and lives only for the factory
    // call.
    return row ? row->create(TEffectContext{tokens, effects}) : nullptr;
}
