/*
 * Turns the engine's type registry into a text or markdown listing of what content can reach. Each
 * registered type is first flattened into an Interface, which gathers its own members and those of
 * the internal bases between it and its first nameable base; a heading and the member lines are
 * then built from that. The listing is put together as one string, so printing it is a separate
 * last step that also supplies the exit code.
 */
#include "app/content_types.h"

#include "engine/core/type_info.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* kind_name(engine::TypeKind kind)
{
    switch (kind) {
    case engine::TypeKind::Component:
        return "component";
    case engine::TypeKind::Asset:
        return "data asset";
    case engine::TypeKind::Record:
        return "record";
    case engine::TypeKind::Enum:
        return "enumeration";
    }
    return "type";
}

// What a type offers content: its own declarations and those of the internal bases
// it inherits, up to the first base content can name (listed on its own).
struct Interface {
    // Stays null when the walk up the bases meets no type that content can name; the heading then
    // has no base part.
    const engine::TypeInfo* named_base = nullptr;
    // Points at the entries held by the type infos instead of copying them, as the methods do too;
    // the statics are copied.
    std::vector<const engine::FieldInfo*> fields;
    std::vector<const engine::MethodInfo*> methods;
    std::vector<std::string> statics;
};

Interface interface_of(const engine::TypeInfo& type)
{
    Interface out;
    std::vector<const engine::TypeInfo*> chain;
    // The type itself is taken even when it is internal, since the stop test applies to its bases
    // only. For A : B : C with B internal and C not, the chain is A, B and named_base is C.
    for (const engine::TypeInfo* t = &type; t; t = t->base()) {
        if (t != &type && !t->internal()) {
            out.named_base = t;
            break;
        }
        chain.push_back(t);
    }
    // Base declarations first, as a reader of the class hierarchy expects.
    std::reverse(chain.begin(), chain.end());
    for (const engine::TypeInfo* t : chain) {
        for (auto& f : t->fields())
            out.fields.push_back(&f);
        for (auto& m : t->methods())
            out.methods.push_back(&m);
        out.statics.insert(out.statics.end(), t->statics().begin(), t->statics().end());
    }
    return out;
}

std::string method_signature(const engine::MethodInfo& m)
{
    // An argument kind of None leaves the parentheses empty, so the name is still read as a
    // method.
    return m.name + "(" + (m.arg == engine::ArgKind::None ? std::string() : std::string(engine::arg_kind_name(m.arg))) + ")";
}

std::string heading(const engine::TypeInfo& t, const Interface& i, bool markdown)
{
    auto code = [markdown](const std::string& s) { return markdown ? "`" + s + "`" : s; };
    std::string line = code(t.name()) + " (" + kind_name(t.kind());
    if (const engine::TypeInfo* twin = t.twin())
        line += ", twin of " + code(twin->name());
    line += ")";
    if (i.named_base)
        line += " : " + code(i.named_base->name());
    return line;
}

} // namespace

std::string content_types_listing(TypesFormat format)
{
    auto all = engine::TypeRegistry::instance().all();
    // Sorting by name keeps the listing independent of the order in which the registry hands out
    // its types.
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
    const bool markdown = format == TypesFormat::Markdown;
    std::string out;
    for (const engine::TypeInfo* t : all) {
        const Interface i = interface_of(*t);
        if (markdown) {
            out += "- " + heading(*t, i, true) + "\n";
            // Writes one nested bullet, or nothing for an empty list, so a type without methods
            // gets no methods line. The separator goes before each item but the first.
            auto list = [&out](const char* label, const std::vector<std::string>& items) {
                if (items.empty())
                    return;
                out += "  - " + std::string(label) + ": ";
                for (size_t k = 0; k < items.size(); ++k)
                    out += (k ? ", `" : "`") + items[k] + "`";
                out += "\n";
            };
            std::vector<std::string> fields, methods, values;
            for (auto* f : i.fields)
                fields.push_back(f->name);
            for (auto* m : i.methods)
                methods.push_back(method_signature(*m));
            // Enum values come from the type itself and not from the chain of bases.
            for (auto& [name, value] : t->enum_values())
                values.push_back(name + " = " + std::to_string(value));
            list("fields", fields);
            list("methods", methods);
            list("statics", i.statics);
            list("values", values);
        } else {
            out += heading(*t, i, false) + "\n";
            for (auto* f : i.fields)
                out += "  field  " + f->name + "\n";
            for (auto* m : i.methods)
                out += "  method " + method_signature(*m) + "\n";
            for (auto& s : i.statics)
                out += "  static " + s + "\n";
            for (auto& [name, value] : t->enum_values())
                out += "  value  " + name + " = " + std::to_string(value) + "\n";
        }
    }
    return out;
}

int list_content_types(TypesFormat format)
{
    const std::string text = content_types_listing(format);
    // The length is passed along and the text is not used as a format string, so a percent sign in
    // it prints as it stands.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
