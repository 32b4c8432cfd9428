/*
 * Keeps a contributor's values in one reference-counted record that copies of ZAboutPerson share.
 * The constructors fill a record they have just allocated, and no public method changes it
 * afterwards, so sharing stays invisible to callers. fromJSON() reads the values out of an object
 * and passes them through the public constructor.
 */
#include "zaboutperson.h"

#include <ZJsonUtils>

#include <QtCore/qjsonobject.h>
#include <QtCore/qvariant.h>

class ZAboutPersonPrivate : public QSharedData
{
public:
    QString name;
    QString task;
    QString emailAddress;
    QString webAddress;
    QUrl avatarUrl;
};

ZAboutPerson::ZAboutPerson()
    : d(new ZAboutPersonPrivate)
{ }

ZAboutPerson::ZAboutPerson(const QString &name, const QString &task, const QString &emailAddress,
                           const QString &webAddress, const QUrl &avatarUrl)
    : d(new ZAboutPersonPrivate)
{
    d->name = name;
    d->task = task;
    d->emailAddress = emailAddress;
    d->webAddress = webAddress;
    d->avatarUrl = avatarUrl;
}

// Passing the bool is what selects this overload. With two strings alone the public constructor
// would be chosen and the address would land in the task.
ZAboutPerson::ZAboutPerson(const QString &name, const QString &emailAddress, bool)
    : d(new ZAboutPersonPrivate)
{
    d->name = name;
    d->emailAddress = emailAddress;
}

// Defaulted here, where ZAboutPersonPrivate is a complete type, because QSharedDataPointer needs
// that to copy or delete the record.
ZAboutPerson::ZAboutPerson(const ZAboutPerson &other) = default;
ZAboutPerson::ZAboutPerson(ZAboutPerson &&other) noexcept = default;
ZAboutPerson &ZAboutPerson::operator=(const ZAboutPerson &other) = default;
ZAboutPerson::~ZAboutPerson() = default;

QString ZAboutPerson::name() const
{
    return d->name;
}

QString ZAboutPerson::task() const
{
    return d->task;
}

QString ZAboutPerson::emailAddress() const
{
    return d->emailAddress;
}

QString ZAboutPerson::webAddress() const
{
    return d->webAddress;
}

QUrl ZAboutPerson::avatarUrl() const
{
    return d->avatarUrl;
}

ZAboutPerson ZAboutPerson::fromJSON(const QJsonObject &obj)
{
    return ZAboutPerson(ZJsonUtils::readTranslatedString(obj, QStringLiteral("Name")),
                        ZJsonUtils::readTranslatedString(obj, QStringLiteral("Task")),
                        obj.value(QLatin1String("Email")).toString(), obj.value(QLatin1String("Website")).toString(),
                        obj.value(QLatin1String("AvatarUrl")).toVariant().toUrl());
}
