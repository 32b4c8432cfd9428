import QtQml
import org.zavo.commons

// Who runs this, on which system, and a few formatted values.
QtObject {
    property ZUser user: ZUser {}

    readonly property string text: "User: " + user.fullName + " (" + user.loginName + "@" + user.host + ")\n"
        + "Picture: " + (String(user.faceIconUrl) || "none") + "\n"
        + "System: " + (user.os || "unknown") + "\n"
        + "Size: " + Format.formatByteSize(123456789) + "\n"
        + "Duration: " + Format.formatDuration(3723000, FormatTypes.InitialDuration) + "\n"
        + "Application: " + AboutData.displayName + " " + AboutData.version
}
