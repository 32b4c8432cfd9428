#include "zuserproxy.h"

#include <ZDirWatch>
#include <zosrelease_p.h>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtNetwork/qhostinfo.h>

using namespace Qt::StringLiterals;

namespace
{
const QString passwdPath = u"/etc/passwd"_s;
const QString accountsServiceIcons = u"/var/lib/AccountsService/icons"_s;
const QString osReleasePath = u"/etc/os-release"_s;

QString homeFaceIcon()
{
    return QDir::homePath() + u"/.face.icon"_s;
}
} // namespace

ZUserProxy::ZUserProxy(QObject *parent)
    : QObject(parent)
    , m_watch(new ZDirWatch(this))
    , m_user(ZUser::UseEffectiveUID)
{
    // The picture is watched where the user would put one even when there
    // is none yet, so that a new picture is noticed.
    const QString faceIcon = m_user.faceIconPath();
    m_watch->addFile(faceIcon.isEmpty() ? homeFaceIcon() : faceIcon);
    m_watch->addFile(accountsServiceIcons + u'/' + m_user.loginName());
    if (QFileInfo::exists(passwdPath))
        m_watch->addFile(passwdPath);
    connect(m_watch, &ZDirWatch::dirty, this, &ZUserProxy::onPathChanged);
    connect(m_watch, &ZDirWatch::created, this, &ZUserProxy::onPathChanged);
    connect(m_watch, &ZDirWatch::deleted, this, &ZUserProxy::onPathChanged);
}

ZUserProxy::~ZUserProxy() = default;

QString ZUserProxy::fullName() const
{
    const QString name = m_user.property(ZUser::FullName).toString();
    return name.isEmpty() ? loginName() : name;
}

QString ZUserProxy::loginName() const
{
    return m_user.loginName();
}

QUrl ZUserProxy::faceIconUrl() const
{
    if (m_temporaryEmptyFaceIcon)
        return QUrl();
    // A regular file only (also through a link): an image element would
    // read a device or a FIFO planted as the picture for ever.
    const QString path = m_user.faceIconPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QUrl();
    return QUrl::fromLocalFile(path);
}

QString ZUserProxy::os() const
{
    // Only the system's own file, and no default name: without one the
    // property stays empty and is read again next time.
    if (m_os.isEmpty())
        m_os = zOSReleasePrettyName(osReleasePath);
    return m_os;
}

QString ZUserProxy::host() const
{
    return QHostInfo::localHostName();
}

void ZUserProxy::onPathChanged(const QString &path)
{
    if (path == m_user.faceIconPath() || path == homeFaceIcon()
        || path == accountsServiceIcons + u'/' + m_user.loginName()) {
        // The empty URL in between makes a bound image drop the old picture,
        // so that the second notification loads the file again.
        m_temporaryEmptyFaceIcon = true;
        Q_EMIT faceIconUrlChanged();
        m_temporaryEmptyFaceIcon = false;
        Q_EMIT faceIconUrlChanged();
    } else if (path == passwdPath) {
        m_user = ZUser(ZUser::UseEffectiveUID);
        Q_EMIT nameChanged();
    }
}
