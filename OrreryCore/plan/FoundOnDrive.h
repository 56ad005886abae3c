#pragma once
// Files a plan would copy that already lie on the drive: where a planned place (or the
// place an earlier layout used for the same file) holds a file of the resource's size and
// SHA-256, that file is recorded as the copy instead of being written again. Nothing on
// the drive is copied, moved or deleted.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/Plan.h"
#include "OrreryCore/model/ResourceDigest.h"

#include <cstdint>
#include <map>
#include <string>

namespace orrery {

// The number of spots found on the drive. Each found spot is recorded in `catalog` (an
// entry is made from the plan's new entry when the asset has none) and the entry put in
// `store`. A resource is read at most once per copy action, and only when some place holds
// a file of the right size; a digest that throws counts as not found. Errors of the drive
// and of the store end the work with that error; what was recorded so far stays.
int64_t foundOnDrive(const Plan& plan, const AssetsById& assets, Catalog& catalog,
                     DriveReader& drive, CatalogStoring& store, const DigestOf& digest);

}  // namespace orrery
