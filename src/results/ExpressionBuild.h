#pragma once
// Turning token trees into calculator trees: the function classes by name,
// and the steps every context shares.
#include <string>

class CFunction;
class CVirtualExpression;
class CVirtualToken;
class CFunctionToken;

// A new function (count 0) for the name and argument count, or null after
// "Function name is invalid. %s".
CFunction* CreateFunctionByName(const std::string& name, int argumentCount);

// How one context turns names into nodes.
class CBuildContext {
public:
    virtual ~CBuildContext() = default;
    // The token built in this context (its Build operation of the context).
    virtual CVirtualExpression* Build(CVirtualToken& token) = 0;
    // The node for a named argument, or null after the context's message.
    virtual CVirtualExpression* NamedNode(const std::string& name) = 0;
    virtual CVirtualExpression* FreqNode() = 0;
    // Only the result context hands out an index vector.
    virtual bool GivesIndexArgument() const { return false; }
    virtual CVirtualExpression* IndexNode() { return nullptr; }
    // Every node a Build operation answers passes through here.
    virtual CVirtualExpression* Adopt(CVirtualExpression* node) { return node; }
};

CVirtualExpression* BuildNumber(double value, CBuildContext& context);
CVirtualExpression* BuildConstant(const std::string& name, CBuildContext& context);
CVirtualExpression* BuildCall(const CFunctionToken& call, CBuildContext& context);

// Defines the Build operation of one context (`Method`, taking `Param`)
// for the four token classes that build nodes, through the context class.
#define Z9_DEFINE_TOKEN_BUILDERS(Method, Param, Context)      \
    CVirtualExpression* CNumber::Method(Param owner) {        \
        Context context(owner);                               \
        return BuildNumber(m_value, context);                 \
    }                                                         \
    CVirtualExpression* CConstant::Method(Param owner) {      \
        Context context(owner);                               \
        return BuildConstant(m_name, context);                \
    }                                                         \
    CVirtualExpression* CNamedArgument::Method(Param owner) { \
        Context context(owner);                               \
        return context.NamedNode(m_text);                     \
    }                                                         \
    CVirtualExpression* CFunctionToken::Method(Param owner) { \
        Context context(owner);                               \
        return BuildCall(*this, context);                     \
    }
