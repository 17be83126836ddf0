#pragma once
// How a results document leaves the projects that list it. A project never
// owns one outright: the analysis interface that made it, the template that
// opened it or, for neither, the project's own command deletes it.
class CDocument;

// Every live project drops the document from its results; called as a
// results document is destroyed, whoever destroys it.
void ForgetResultsDocument(const CDocument* document);

// Closes the document's windows and has it deleted by its owner: its
// template, else here; one its analysis interface owns stays with the
// interface, which deletes it with its run. Graphs showing digital results
// let go of the document first.
void DisposeResultsDocument(CDocument* document);
