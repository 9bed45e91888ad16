# The PySide package of the Python tools.
__all__ = ["QtCore", "QtGui"]
