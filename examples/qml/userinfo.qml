import QtQml
import org.zavo.commons

// Who runs this, on which system, and a few formatted values.
QtObject {
    property ZUser user: ZUser {}

    readonly property string text: [
        "User: " + user.fullName + " (" + user.loginName + "@" + user.host + ")",
        "Picture: " + (String(user.faceIconUrl) || "none"),
        "System: " + (user.os || "unknown"),
        "Size: " + Format.formatByteSize(123456789),
        "Duration: " + Format.formatDuration(3723000, FormatTypes.InitialDuration),
        "Application: " + AboutData.displayName + " " + AboutData.version
    ].join("\n")
}
