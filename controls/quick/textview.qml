import QtQuick

// A scrolling view of one TextEdit, wrapped at the view's width, as a Qt Quick application has it.
Flickable {
    id: view
    clip: true
    contentWidth: width
    contentHeight: edit.height
    boundsBehavior: Flickable.StopAtBounds

    TextEdit {
        id: edit
        objectName: "edit"
        width: view.width
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        selectByMouse: true
        persistentSelection: true
    }
}
