#ifndef ZABOUTPERSON_H
#define ZABOUTPERSON_H

#include <zw6commons_export.h>

#include <QtCore/qmetatype.h>
#include <QtCore/qobjectdefs.h>
#include <QtCore/qshareddata.h>
#include <QtCore/qstring.h>
#include <QtCore/qurl.h>

class QJsonObject;
class ZAboutData;
class ZAboutPersonPrivate;

/**
 * One contributor of an application or a plug-in: an author, a credited
 * person or a translator.
 *
 * An implicitly shared value: copies are cheap and may be read from several
 * threads. The values are fixed at construction.
 */
class ZW6COMMONS_EXPORT ZAboutPerson
{
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString task READ task CONSTANT)
    Q_PROPERTY(QString emailAddress READ emailAddress CONSTANT)
    Q_PROPERTY(QString webAddress READ webAddress CONSTANT)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl CONSTANT)

public:
    /** Creates a person whose values are all empty. */
    ZAboutPerson();
    /** Creates a person with the given values, stored unchanged. */
    explicit ZAboutPerson(const QString &name, const QString &task = QString(), const QString &emailAddress = QString(),
                          const QString &webAddress = QString(), const QUrl &avatarUrl = QUrl());
    /** Shares the record of @p other. */
    ZAboutPerson(const ZAboutPerson &other);
    /** Takes over the record of @p other, which can then only be assigned to or destroyed. */
    ZAboutPerson(ZAboutPerson &&other) noexcept;
    /** Shares the record of @p other. */
    ZAboutPerson &operator=(const ZAboutPerson &other);
    /** Takes over the record of @p other, which receives this object's record in exchange. */
    ZAboutPerson &operator=(ZAboutPerson &&other) noexcept
    {
        swap(other);
        return *this;
    }
    /** Drops this reference to the shared record. */
    ~ZAboutPerson();

    /** Exchanges the records of this object and @p other; never fails. */
    void swap(ZAboutPerson &other) noexcept { d.swap(other.d); }

    /** The display name of the person. */
    QString name() const;
    /** What the person did, free text. */
    QString task() const;
    /** The e-mail address; may be empty. */
    QString emailAddress() const;
    /** The home page; may be empty. */
    QString webAddress() const;
    /** A picture of the person; may be empty. */
    QUrl avatarUrl() const;

    /**
     * Creates a person from a JSON object with the keys "Name" and "Task"
     * (translatable, see ZJsonUtils), "Email", "Website" and "AvatarUrl".
     *
     * Never fails: missing keys and values of another JSON type give empty
     * values, so a caller that needs a name checks name() itself.
     */
    static ZAboutPerson fromJSON(const QJsonObject &obj);

private:
    friend class ZAboutData;
    // A translator: only a name and an e-mail address. The flag only tells
    // this constructor apart from the public one.
    ZAboutPerson(const QString &name, const QString &emailAddress, bool);

    QSharedDataPointer<ZAboutPersonPrivate> d;
};

Q_DECLARE_SHARED(ZAboutPerson)

#endif
