#pragma once

#include <QValidator>

// Refuses a user name or password longer than the stored form of a device's
// credentials holds (bytes of UTF-8, so that a character outside ASCII
// counts for two to four): the field stops at the limit as the operator
// types, and a longer pasted text is refused whole rather than cut.
class CredentialFieldValidator : public QValidator
{
    Q_OBJECT
public:
    explicit CredentialFieldValidator(int maxBytes, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;
    bool fits(const QString &text) const;

private:
    int m_maxBytes = 0;
};
