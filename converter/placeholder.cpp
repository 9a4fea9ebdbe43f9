// Keeps the converter library non-empty until its own windows arrive.
