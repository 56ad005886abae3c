/*
 * Builds the failure text by throwing the stored exception again and letting its type pick the
 * wording; only an OpenError adds the system's text.
 */
#include "Orrery/CatalogFailure.h"

#include "drive-and-files/Sqlite.h"

namespace orrery {

std::string catalogFailure(const std::filesystem::path& file, const std::exception_ptr& thrown) {
    const std::string named = "the catalog " + file.string();
    try {
        // `thrown` must hold an exception, since rethrowing a null one is undefined.
        std::rethrow_exception(thrown);
    } catch (const sqlite::OpenError& e) {
        return named + " could not be opened: " + e.what() + ": " + e.systemText();
    } catch (const std::exception& e) {
        return named + " could not be read: " + e.what();
    } catch (...) {
        return named + " could not be read";
    }
}

}  // namespace orrery
