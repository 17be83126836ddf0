#pragma once
// Dialogs as plain data: each dialog has a struct in the core holding what it
// shows and edits, and RunDialog(data) hands that struct to the handler
// registered for its type, which shows the dialog, writes the user's entries
// back and says whether the user pressed OK. The Qt dialogs register
// themselves at start-up; tests register a function that fills the struct.
//
//     struct CGridDlgData { int spacing = 10; };
//     ScopedDialogHandler<CGridDlgData> answer([](CGridDlgData& d) {
//         d.spacing = 20;
//         return DialogResult::Ok;
//     });
//     RunCommandThatAsks();
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>

enum class DialogResult { Ok, Cancel };

// Thrown by RunDialog when no handler is registered for the data's type: a
// program error, named by the type so it is found at once.
class DialogNotRegistered : public std::logic_error {
public:
    explicit DialogNotRegistered(const std::string& typeName);
};

class DialogRegistry {
public:
    // The type-erased form the table keeps; the data is passed as void* and
    // cast back by the typed wrapper that was registered with it.
    using Erased = std::function<DialogResult(void*)>;

    template <class Data>
    using Handler = std::function<DialogResult(Data&)>;

    // Registers `handler` for dialogs of type Data, replacing any earlier one;
    // returns the one it replaces (empty when there was none).
    template <class Data>
    static Erased Register(Handler<Data> handler) {
        Erased erased;
        if (handler) {
            erased = [h = std::move(handler)](void* data) { return h(*static_cast<Data*>(data)); };
        }
        return Exchange(typeid(Data), std::move(erased));
    }
    template <class Data>
    static void Unregister() {
        Exchange(typeid(Data), {});
    }
    template <class Data>
    static bool IsRegistered() {
        return Find(typeid(Data)) != nullptr;
    }

    // Puts a handler back as returned by Register (empty: unregisters).
    static Erased Exchange(std::type_index type, Erased handler);
    static const Erased* Find(std::type_index type);
    // A readable name of the type, for messages.
    static std::string TypeName(std::type_index type);
};

template <class Data>
DialogResult RunDialog(Data& data) {
    const DialogRegistry::Erased* handler = DialogRegistry::Find(typeid(Data));
    if (handler == nullptr) throw DialogNotRegistered(DialogRegistry::TypeName(typeid(Data)));
    // A copy, so a handler that registers or unregisters dialogs while it
    // runs does not destroy itself.
    const DialogRegistry::Erased run = *handler;
    return run(&data);
}

// Registers a handler for the lifetime of the object and puts back whatever
// was registered before.
template <class Data>
class ScopedDialogHandler {
public:
    explicit ScopedDialogHandler(DialogRegistry::Handler<Data> handler)
        : m_previous(DialogRegistry::Register<Data>(std::move(handler))) {}
    ~ScopedDialogHandler() { DialogRegistry::Exchange(typeid(Data), std::move(m_previous)); }
    ScopedDialogHandler(const ScopedDialogHandler&) = delete;
    ScopedDialogHandler& operator=(const ScopedDialogHandler&) = delete;

private:
    DialogRegistry::Erased m_previous;
};
