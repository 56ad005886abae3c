/*
 * Reads the string settings of two GNOME schemas and turns each accelerator text into a Shortcut.
 * taken() goes schema by schema, addSchema() key by key, and fromAccelerator() decides which texts
 * count. Settings of another type and texts that do not parse are skipped, and the set merges
 * duplicates. The GLib objects are released by hand, so an early return must not jump over the
 * unref calls.
 */
#include "LarkspurUI/SystemShortcuts.h"

#include "LarkspurUI/core/KeySymbols.h"

// Qt's precompiled headers define `signals`, a field name in GIO's headers.
#undef signals
#include <gio/gio.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace larkspur::ui::SystemShortcuts {
namespace {

using M = Shortcut::Modifiers;

std::optional<M> modifier(std::string name) {
    // The cast to unsigned char matters, as tolower() is undefined for negative values.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name == "control" || name == "ctrl" || name == "primary" || name == "ctl") return M::control;
    if (name == "alt" || name == "mod1") return M::option;
    if (name == "shift") return M::shift;
    if (name == "super" || name == "mod4") return M::command;
    return std::nullopt;
}

// Every accelerator text of a setting: a list of them or a single one.
void addAccelerators(GVariant* value, std::set<Shortcut>& out) {
    auto add = [&](const char* text) {
        if (const auto shortcut = fromAccelerator(text)) out.insert(*shortcut);
    };
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        gsize count = 0;
        const gchar** texts = g_variant_get_strv(value, &count);
        for (gsize i = 0; i < count; ++i) add(texts[i]);
        // Only the array is freed: g_variant_get_strv() lends the strings, which belong to the
        // value.
        g_free(texts);
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        add(g_variant_get_string(value, nullptr));
    }
}

void addSchema(GSettingsSchemaSource* source, const char* id, std::set<Shortcut>& out) {
    // Looked up first because GIO aborts the program when settings are created for a schema that
    // is not installed. TRUE searches the parent sources as well.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (schema == nullptr) return;
    // The null backend and path mean the default backend and the schema's own path.
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar** keys = g_settings_schema_list_keys(schema);
    for (gchar** key = keys; key != nullptr && *key != nullptr; ++key) {
        GVariant* value = g_settings_get_value(settings, *key);
        addAccelerators(value, out);
        g_variant_unref(value);
    }
    g_strfreev(keys);
    g_object_unref(settings);
    g_settings_schema_unref(schema);
}

}  // namespace

std::set<Shortcut> taken() {
    std::set<Shortcut> out;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return out;
    for (const char* id : {"org.gnome.desktop.wm.keybindings", "org.gnome.settings-daemon.plugins.media-keys"})
        addSchema(source, id, out);
    return out;
}

std::optional<Shortcut> fromAccelerator(std::string_view accelerator) {
    Shortcut shortcut;
    // Takes one modifier off the front per round: "<Primary><Shift>k" gives control, then shift,
    // and leaves "k". An unknown modifier rejects the whole text, since dropping it would name a
    // different shortcut.
    while (accelerator.starts_with('<')) {
        const size_t close = accelerator.find('>');
        if (close == std::string_view::npos) return std::nullopt;
        const auto member = modifier(std::string(accelerator.substr(1, close - 1)));
        if (!member) return std::nullopt;
        shortcut.modifiers.insert(*member);
        accelerator.remove_prefix(close + 1);
    }
    if (accelerator.empty() || accelerator == "disabled") return std::nullopt;
    // The name is copied into a string because the C function needs a terminating zero.
    const xkb_keysym_t symbol = xkb_keysym_from_name(std::string(accelerator).c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (symbol == XKB_KEY_NoSymbol) return std::nullopt;
    const auto keyCode = KeySymbols::keyCode(symbol);
    if (!keyCode) return std::nullopt;
    shortcut.keyCode = *keyCode;
    return shortcut;
}

}  // namespace larkspur::ui::SystemShortcuts
