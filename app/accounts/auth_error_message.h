#pragma once

#include <QString>

#include <exception>

namespace velmarine::accounts {

// The one short text people see for a failure of an account action.
QString authErrorMessage(std::exception_ptr error);

}  // namespace velmarine::accounts
