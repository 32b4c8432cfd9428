#ifndef ZUSERPROXY_H
#define ZUSERPROXY_H

#include <ZUser>

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qurl.h>

class ZDirWatch;

/**
 * The "ZUser" type of the QML module: the current (effective) user, the
 * operating system and the host, for QML documents.
 *
 * The object watches the user's picture and the password database: a new,
 * changed or deleted picture emits faceIconUrlChanged() twice, with
 * faceIconUrl empty in between, so that an image bound to it loads the file
 * again even though its URL did not change; a changed password database
 * reloads the user and emits nameChanged().
 */
class ZUserProxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fullName READ fullName NOTIFY nameChanged)
    Q_PROPERTY(QString loginName READ loginName NOTIFY nameChanged)
    Q_PROPERTY(QUrl faceIconUrl READ faceIconUrl NOTIFY faceIconUrlChanged)
    Q_PROPERTY(QString os READ os CONSTANT)
    Q_PROPERTY(QString host READ host CONSTANT)

public:
    /** Describes the current effective user and starts watching its files. */
    explicit ZUserProxy(QObject *parent = nullptr);
    ~ZUserProxy() override;

    /** The user's full name, or the login name when the account has none. */
    QString fullName() const;
    /** The user's login name. */
    QString loginName() const;
    /**
     * A local-file URL of the user's picture, or an empty URL when there is
     * none or it is not a regular file (a device, a FIFO, a directory).
     */
    QUrl faceIconUrl() const;
    /**
     * The pretty name of the operating system: PRETTY_NAME of
     * /etc/os-release as ZOSRelease reads it, or an empty string when that
     * file has none (no default name, no other file); read again on each
     * call until a name was found.
     */
    QString os() const;
    /** The name of the local host. */
    QString host() const;

Q_SIGNALS:
    /** The password database changed and the user was read again. */
    void nameChanged();
    /** The user's picture may have changed. */
    void faceIconUrlChanged();

private:
    void onPathChanged(const QString &path);

    ZDirWatch *const m_watch;
    ZUser m_user;
    mutable QString m_os;
    bool m_temporaryEmptyFaceIcon = false;
};

#endif
