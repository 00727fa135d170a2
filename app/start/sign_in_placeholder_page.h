#pragma once

#include <QWidget>

namespace velmarine::start {

// Stands where the sign-in screen goes until the account screens exist; it
// says so instead of pretending to sign anyone in.
class SignInPlaceholderPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SignInPlaceholderPage(QWidget *parent = nullptr);
};

}  // namespace velmarine::start
