#pragma once
// Both stores select a user's columns as "id, email, display_name, photo_url, password_hash"; this
// turns such a row into a record, whatever the driver. `text(i)` reads column i as a string.
#include "accounts/account_store.h"

namespace server::accounts {

template <typename TextAt>
UserRecord UserFromRow(TextAt&& text) {
    return UserRecord{text(0), text(1), text(2), text(3), text(4)};
}

}  // namespace server::accounts
